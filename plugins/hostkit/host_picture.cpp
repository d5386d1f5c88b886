/*
 * Turns the 16-bit pixels a host has read into the program's own frame, writes that as FITS and
 * stands in for message boxes on a console. The user interface is shared through services():
 * installConsoleUi sets one for the run, and writeHostPicture swaps in another while WriteFIT
 * works, so that a message can become the error text.
 */
#include "plugins/hostkit/host_picture.h"

#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "frame/fits/fits_writer.h"
#include "frame/stats/frame_stats.h"
#include "frame/time/set_frame_times.h"
#include "platform/services.h"

#include <cmath>
#include <memory>
#include <ostream>
#include <sstream>

namespace kov::plugins {
namespace {

// Dialogs that need a choice return nullopt at once, so nothing waits for input on a console. The
// last message is kept for writeHostPicture to read.
class ConsoleUi : public UiPort {
public:
    explicit ConsoleUi(std::ostream& out) : out_(out) {}
    MsgResult msgBox(const MsgBoxRequest& r) override
    {
        out_ << r.text << '\n';
        last_ = r.text;
        return MsgResult::Ok;
    }
    std::optional<std::string> inputBox(const InputBoxRequest&) override { return std::nullopt; }
    std::optional<FileDialogResult> openFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<FileDialogResult> saveFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> chooseDirectory(const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    std::optional<uint32_t> chooseColor(uint32_t) override { return std::nullopt; }
    std::string last_;

private:
    std::ostream& out_;
};

} // namespace

ExposureStart stampExposureStart()
{
    // A scratch frame: SetFrameTimes fills it and only the four times are kept.
    CCDFrame f;
    SetFrameTimes(f);
    return {f.DateObs, f.UT, f.JD, f.STARTIME};
}

void installConsoleUi(std::ostream& messages)
{
    services().ui = std::make_shared<ConsoleUi>(messages);
}

bool writeHostPicture(const HostPicture& p, const std::string& path, std::string& error)
{
    if (p.width < 1 || p.height < 1 || !p.pixels) {
        error = "no picture to write";
        return false;
    }
    // The picture header's optional block carries binning and temperatures.
    settings().HeaderAstroart = true;
    CCDFrame frame;
    frame.resizePicture(p.width, p.height);
    float* out = frame.mutablePixels();
    const size_t count = size_t(p.width) * size_t(p.height);
    for (size_t i = 0; i < count; ++i)
        out[i] = float(p.pixels[i]);
    frame.PicType = pictype::Single;
    frame.PiCount = 1;
    frame.BytesPerPixel = 4;
    frame.CaptureCode = 1;
    // FITS defines a value as stored x BSCALE + BZERO, so with these two a signed 16-bit -32768
    // means 0 and 32767 means 65535.
    frame.BSCALE = 1.0f;
    frame.BZERO = 32768.0f;
    frame.FlipSaveModus = -1;
    frame.EXPOSURE = float(p.exposureSeconds);
    frame.RELTEMP = float(p.chipCelsius);
    frame.SetTemp = float(p.setpointCelsius);
    frame.BINNING = CStr(p.binX) + "x" + CStr(p.binY);
    // Tenths of a micrometre for the binned pixel: 9.0 at binning 2 gives 180. An unknown size of
    // 0 stays 0.
    frame.XPIXSZ = int32_t(std::lround(p.pixelSizeX * 10.0 * p.binX));
    frame.YPIXSZ = int32_t(std::lround(p.pixelSizeY * 10.0 * p.binY));
    frame.Instrument = p.instrument;
    frame.Origin = "Kovalo";
    frame.DateObs = p.start.dateObs;
    frame.UT = p.start.ut;
    frame.JD = p.start.jd;
    frame.STARTIME = p.start.siderealTime;
    setMaxMin(frame, 0.0f, 0.0f);
    if (!frame.markValid()) {
        error = "the picture's pixels do not fit its size";
        return false;
    }
    // WriteFIT reports its own failure as a message; keep its text as the reason.
    auto previous = services().ui;
    std::ostringstream shown;
    // Held here as well as in services(), so last_ can still be read after the previous interface
    // is back.
    auto console = std::make_shared<ConsoleUi>(shown);
    services().ui = console;
    const bool ok = WriteFIT(frame, path);
    services().ui = previous;
    if (!ok)
        error = console->last_.empty() ? "the FITS file could not be written" : console->last_;
    return ok;
}

} // namespace kov::plugins
