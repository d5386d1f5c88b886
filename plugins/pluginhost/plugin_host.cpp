/*
 * Works a camera plug-in object through its operation table, either to take pictures or to call
 * its slots one after another and print the answers. runPluginHost loads the library and gets the
 * object from NewPlugIn. With --slots it passes the object to walkSlots, whose last call destroys
 * it; otherwise it opens the camera, sets the cooler if asked, runs takePicture for each shot,
 * then closes the camera and calls DeletePlugIn. The pixels stay in the plug-in's buffer, so each
 * picture is written before the next exposure starts.
 */
#include "plugins/pluginhost/plugin_host.h"

#include "plugins/ccdplug/ccd_plugin.h"
#include "plugins/hostkit/host_args.h"
#include "plugins/hostkit/host_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>

namespace kov::plugins {

const char* const kPluginHostUsage =
    "usage: plugin-host [--plugin LIBRARY] [--model N] [--setpoint CELSIUS] [--poll-ms N] [--cool SECONDS]\n"
    "                   [--exposure SECONDS] [--light | --dark] [--bin N] [--frame X Y W H | --full] "
    "PICTURE.fit ...\n"
    "       plugin-host [--plugin LIBRARY] [--model N] --slots\n"
    "Options apply to the pictures named after them; X Y W H in binned pixels.\n";

namespace {

// A text field of the driver record, up to its terminator or its end.
template <size_t N> std::string field(const char (&f)[N])
{
    return std::string(f, strnlen(f, N));
}

// Only the wording for the error line; runPluginHost picks the exit status from the code itself.
const char* openResult(int32_t r)
{
    switch (r) {
    case CCDPLUG_OK:
        return "ok";
    case CCDPLUG_NO_CAMERA:
        return "no camera";
    case CCDPLUG_NO_MEMORY:
        return "no memory for the picture";
    default:
        return "failed";
    }
}

// One regulation step, reported; the chip temperature.
double reportCooler(CcdPlugIn* p, std::ostream& out)
{
    int32_t on = 0;
    double t = 0;
    int16_t power = 0;
    p->ops->getCooler(p, &on, &t, 0, &power);
    out << "cooler: " << (on ? "on" : "off") << ", " << t << " °C, power " << power << " %\n";
    return t;
}

bool takePicture(CcdPlugIn* p, const PluginHostOptions& o, const PluginHostShot& s, std::ostream& out,
                 std::ostream& err)
{
    const CcdPlugInOps& ops = *p->ops;
    int32_t imageW = 0, imageH = 0;
    ops.getImageSize(p, &imageW, &imageH);
    int32_t x = s.frame[0], y = s.frame[1], w = s.frame[2], h = s.frame[3];
    // The image size is unbinned and the frame is in binned pixels. The division drops a
    // remainder: 512 lines at bin 3 give 170, leaving 2 unused. A bin of 0 or less gives an empty
    // frame instead of a division by zero, and the answer is left to startExposure.
    if (s.fullFrame) {
        x = y = 0;
        w = s.bin > 0 ? imageW / s.bin : 0;
        h = s.bin > 0 ? imageH / s.bin : 0;
    }
    // Hundredths of a second.
    const int32_t duration = int32_t(std::lround(s.exposureSeconds * 100.0));
    // duration is in hundredths of a second, so times ten it is milliseconds: 1.234 s is rounded
    // to 123 and shown as 1230 ms.
    out << "exposing " << s.path << ": " << w << " x " << h << " at " << x << ", " << y << ", bin " << s.bin
        << ", " << duration * 10 << " ms, " << (s.light ? "light" : "dark") << '\n';
    // Stamped right before the start call, so the recorded time does not include the exposure or
    // the readout.
    const ExposureStart start = stampExposureStart();
    const int32_t started = ops.startExposure(p, duration, x, y, w, h, s.bin, s.bin, s.light ? 1 : 0, 0, 0);
    if (started != CCDPLUG_OK) {
        err << "plugin-host: the plug-in refuses the sub-frame (" << started << ")\n";
        return false;
    }
    int32_t status = CCDPLUG_STATUS_EXPOSING;
    int16_t light = 0;
    // Status comes first and the wait last, so a finished exposure is noticed without another
    // sleep. Every tenth round also reads the cooler, which keeps getCooler being called through a
    // long exposure.
    for (int polls = 1;; ++polls) {
        ops.getStatus(p, &status, &light);
        if (status != CCDPLUG_STATUS_EXPOSING)
            break;
        if (polls % 10 == 0)
            reportCooler(p, out);
        sleepMs(o.run.pollMs);
    }
    int16_t a = 0;
    int32_t b = 0;
    if (const int32_t r = ops.readImage(p, &a, &b); r != CCDPLUG_OK) {
        err << "plugin-host: the picture could not be read from the camera (" << r << ")\n";
        return false;
    }
    // The file takes its size from the frame the plug-in reports after the read, not from the one
    // requested.
    int32_t fx = 0, fy = 0, fw = 0, fh = 0;
    ops.getFrame(p, &fx, &fy, &fw, &fh);
    double px = 0, py = 0;
    // The last argument asks for the unbinned size. writeHostPicture multiplies by the binning
    // itself, so a binned size would count it twice.
    ops.getPixelSize(p, &px, &py, 0);
    const double t = reportCooler(p, out);

    HostPicture pic;
    pic.width = fw;
    pic.height = fh;
    // Borrowed from the plug-in, not copied; it has to stay valid until writeHostPicture returns.
    pic.pixels = ops.getImageBuffer(p);
    pic.exposureSeconds = duration / 100.0;
    pic.binX = pic.binY = s.bin;
    pic.chipCelsius = t;
    // Without --setpoint the header gets 0.0.
    pic.setpointCelsius = o.setpoint.value_or(0.0);
    pic.pixelSizeX = px;
    pic.pixelSizeY = py;
    pic.start = start;
    CcdDriverInfo info{};
    ops.getDriverInfo(p, &info, nullptr, nullptr, nullptr);
    // The model comes unchecked from the command line, so it is held against both the count the
    // plug-in reports and the five entries read here.
    if (o.model >= 0 && o.model < info.typeCount && o.model < 5) {
        pic.instrument = field(info.types[o.model].name);
        // Drops the blanks that pad a name; the empty test comes first because back() needs a
        // character.
        while (!pic.instrument.empty() && pic.instrument.back() == ' ')
            pic.instrument.pop_back();
    }
    std::string error;
    if (!writeHostPicture(pic, s.path, error)) {
        err << "plugin-host: " << s.path << ": " << error << '\n';
        return false;
    }
    out << "wrote " << s.path << '\n';
    return true;
}

// Every slot once, in slot order, on the object (the last one frees it).
void walkSlots(CcdPlugIn* p, int32_t model, std::ostream& out)
{
    const CcdPlugInOps& ops = *p->ops;
    CcdDriverInfo info{};
    // The -1 is not a result: seen in the output, it shows that the slot left the value alone.
    // Several later slots use the same mark.
    int16_t a = -1, b = -1, c = -1;
    ops.getDriverInfo(p, &info, &a, &b, &c);
    out << "slot 0 GetDriverInfo: " << field(info.driverName) << ", " << info.typeCount << " types, " << a
        << ' ' << b << ' ' << c << '\n';
    int32_t m = model;
    out << "slot 1 OpenCamera: " << ops.openCamera(p, 0, &m) << '\n';
    // Closed again at once, so the slots below, StartExposure and ReadImage among them, answer for
    // an object whose camera has been closed.
    ops.closeCamera(p);
    out << "slot 2 CloseCamera\n";
    int32_t w = 0, h = 0;
    ops.getImageSize(p, &w, &h);
    out << "slot 3 GetImageSize: " << w << " x " << h << '\n';
    int32_t fx = 0, fy = 0, fw = 0, fh = 0;
    ops.getFrame(p, &fx, &fy, &fw, &fh);
    out << "slot 4 GetFrame: " << fx << ' ' << fy << ' ' << fw << ' ' << fh << '\n';
    double px = 0, py = 0;
    const int16_t sized = ops.getPixelSize(p, &px, &py, 0);
    out << "slot 5 GetPixelSize: " << sized << ", " << px << " x " << py << '\n';
    out << "slot 6 GetImageBuffer: " << (ops.getImageBuffer(p) ? "buffer" : "none") << '\n';
    // The shortest request, one hundredth of a second, dark, at binning 1 over the size slot 3
    // returned.
    out << "slot 7 StartExposure: " << ops.startExposure(p, 1, 0, 0, w, h, 1, 1, 0, 0, 0) << '\n';
    ops.abortExposure(p);
    out << "slot 8 AbortExposure\n";
    out << "slot 9 ReadImage: " << ops.readImage(p, &a, nullptr) << '\n';
    out << "slot 10 SetCooler: " << ops.setCooler(p, 0, 0, 0.0) << '\n';
    int32_t on = -1;
    double t = 0;
    int16_t power = -1;
    out << "slot 11 GetCooler: " << ops.getCooler(p, &on, &t, 0, &power) << ", on " << on << ", power "
        << power << '\n';
    int32_t cw = 0, ch = 0, p3 = 0, p4 = 0;
    int16_t p5 = -1, p6 = -1, p7 = -1, p8 = -1, p9 = -1;
    ops.getCapabilities(p, &cw, &ch, &p3, &p4, &p5, &p6, &p7, &p8, &p9);
    out << "slot 12 GetCapabilities: " << cw << " x " << ch << ", " << p3 << ' ' << p4 << ' ' << p5 << ' '
        << p6 << ' ' << p7 << ' ' << p8 << ' ' << p9 << '\n';
    int32_t status = 0;
    int16_t light = -1;
    ops.getStatus(p, &status, &light);
    out << "slot 13 GetStatus: " << status << ", light " << light << '\n';
    out << "slot 14: " << ops.slot14(p, 0, 0) << '\n';
    out << "slot 15: " << ops.slot15(p) << '\n';
    out << "slot 16: " << ops.slot16(p, 0) << '\n';
    ops.slot17(p);
    out << "slot 17\n";
    out << "slot 18: " << ops.slot18(p, 0) << '\n';
    out << "slot 19: " << ops.slot19(p) << '\n';
    // p is gone after this call, so nothing may use it here or in the caller.
    ops.deletingDestructor(p, 1);
    out << "slot 20 deleting destructor\n";
}

} // namespace

std::optional<PluginHostOptions> parsePluginHostArgs(const std::vector<std::string>& args, std::string& error)
{
    PluginHostOptions o;
    PluginHostShot next;
    // Returns true for each option it knows, good value or bad; a bad one is reported through e,
    // which parseHostArgs checks.
    auto own = [&](const std::string& a, ArgReader& r, std::string& e) {
        if (a == "--model") {
            // Not checked for range here; openCamera's result tells whether the plug-in accepts
            // the model.
            r.integer(a, o.model, e);
        } else if (a == "--setpoint") {
            double v = 0;
            // Written as a negated range so that "nan", which from_chars accepts, is refused too:
            // its comparisons are all false. The limits themselves are out, and 100.0 is the value
            // the plug-in object keeps for a cooler that is off.
            if (r.number(a, v, e) && !(v > -100 && v < 100))
                e = a + ": value out of range";
            o.setpoint = v;
        } else if (a == "--slots") {
            o.walkSlots = true;
        } else if (a == "--bin") {
            r.integer(a, next.bin, e);
        } else if (a == "--full") {
            next.fullFrame = true;
        } else if (a == "--frame") {
            for (int32_t& v : next.frame)
                if (e.empty())
                    r.integer(a, v, e);
            // --frame and --full undo each other, so the later one counts for the pictures that
            // follow.
            next.fullFrame = false;
        } else {
            return false;
        }
        return true;
    };
    if (!parseHostArgs(
            args, "--plugin", o.run, next, own, [&](const std::string&) { o.shots.push_back(next); }, error))
        return std::nullopt;
    // The slot walk needs no picture, so only a normal run is refused without one.
    if (o.shots.empty() && !o.walkSlots) {
        error = "no picture to take";
        return std::nullopt;
    }
    return o;
}

int runPluginHost(const PluginHostOptions& o, std::ostream& out, std::ostream& err)
{
    installConsoleUi(err);
    // Declared before the object is made, so the library is unloaded only when this function
    // returns, after the object has been deleted.
    HostLibrary lib(o.run.library, "libCCDPlugTALVO.so");
    if (!lib.loaded()) {
        err << "plugin-host: " << lib.error() << '\n';
        return 1;
    }
    NewPlugInFn newPlugIn = nullptr;
    DeletePlugInFn deletePlugIn = nullptr;
    if (!lib.bind(newPlugIn, "NewPlugIn") || !lib.bind(deletePlugIn, "DeletePlugIn")) {
        err << "plugin-host: " << lib.path() << " has no NewPlugIn or DeletePlugIn\n";
        return 1;
    }
    CcdPlugIn* p = newPlugIn();
    if (!p || !p->ops) {
        err << "plugin-host: the plug-in made no object\n";
        return 1;
    }
    if (o.walkSlots) {
        walkSlots(p, o.model, out);
        // DeletePlugIn is not called on this path: the last slot has already freed the object, and
        // a second delete would free it twice.
        return 0;
    }
    const CcdPlugInOps& ops = *p->ops;
    CcdDriverInfo info{};
    int16_t a = 0, b = 0, c = 0;
    ops.getDriverInfo(p, &info, &a, &b, &c);
    out << field(info.driverName) << ": " << field(info.about) << '\n' << field(info.typeLabel) << ":";
    // Capped at five entries, whatever count the plug-in reports.
    for (int32_t i = 0; i < std::min<int32_t>(info.typeCount, 5); ++i)
        out << " [" << info.types[i].value << "] " << field(info.types[i].name);
    out << '\n';

    // A copy, because openCamera takes a pointer and the options are const.
    int32_t model = o.model;
    const int32_t opened = ops.openCamera(p, 0, &model);
    if (opened != CCDPLUG_OK) {
        err << "plugin-host: camera type " << o.model << ": " << openResult(opened) << '\n';
        // The object is deleted without closeCamera, as the open did not succeed.
        deletePlugIn(p);
        return opened == CCDPLUG_NO_CAMERA ? 2 : 1;
    }
    int32_t w = 0, h = 0, maxBinX = 0, maxBinY = 0;
    int16_t p5 = 0, p6 = 0, p7 = 0, p8 = 0, p9 = 0;
    ops.getCapabilities(p, &w, &h, &maxBinX, &maxBinY, &p5, &p6, &p7, &p8, &p9);
    out << "picture " << w << " x " << h << ", binning up to " << maxBinX << " x " << maxBinY << '\n';
    // Set before the cooling polls, which would otherwise wait on the old target. Without
    // --setpoint the cooler is left as it is.
    if (o.setpoint)
        ops.setCooler(p, 1, 0, *o.setpoint);
    pollFor(o.run.coolSeconds, o.run.pollMs, [&] { reportCooler(p, out); });
    int result = 0;
    // A failed picture is remembered in the result, and the remaining ones are still tried.
    for (const PluginHostShot& s : o.shots)
        if (!takePicture(p, o, s, out, err))
            result = 1;
    ops.closeCamera(p);
    deletePlugIn(p);
    return result;
}

} // namespace kov::plugins
