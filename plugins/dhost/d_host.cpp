/*
 * Takes pictures through a driver library's bound function table and saves each as a FITS file.
 * parseDHostArgs turns the arguments into shots, each a copy of the options read up to its path.
 * runDHost loads the library, binds its functions, sets the camera up once and passes the shots in
 * turn to takePicture; a failed shot makes the result 1 but does not stop the later ones.
 * Initialize precedes SetupCCD and GetOK, and once it has run both ways out go through Finalize.
 */
#include "plugins/dhost/d_host.h"

#include "plugins/hostkit/host_args.h"
#include "plugins/hostkit/host_picture.h"
#include "plugins/talvodrv/d_functions.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

namespace kov::plugins {

const char* const kDHostUsage =
    "usage: d-host [--driver LIBRARY] [--setup] [--poll-ms N] [--cool SECONDS]\n"
    "              [--exposure SECONDS] [--light | --dark] [--binning 0..3] [--frame X Y W H] PICTURE.fit "
    "...\n"
    "Options apply to the pictures named after them; X Y W H in 1/100000 of the picture.\n";

namespace {

// Streaming a null char pointer is undefined, so a null from the driver becomes an empty text.
const char* text(const char* s)
{
    return s ? s : "";
}

bool takePicture(const DFunctions& d, const DHostOptions& o, const DHostShot& shot, std::ostream& out,
                 std::ostream& err)
{
    if (!d.Subframe(shot.frame[0], shot.frame[1], shot.frame[2], shot.frame[3], shot.binningIndex)) {
        err << "d-host: the driver refuses binning " << shot.binningIndex << '\n';
        return false;
    }
    // Asked after Subframe has set the area and binning, because these two numbers size the buffer
    // given to ReadImage.
    const int32_t width = d.GetWidth(0);
    const int32_t height = d.GetHeight(0);
    if (width < 1 || height < 1) {
        err << "d-host: the sub-frame of " << shot.path << " is empty\n";
        return false;
    }
    const int32_t ms = int32_t(std::lround(shot.exposureSeconds * 1000.0));
    out << "exposing " << shot.path << ": " << width << " x " << height << ", " << ms << " ms, "
        << (shot.light ? "light" : "dark") << '\n';
    const ExposureStart start = stampExposureStart();
    d.StartExposure(ms, shot.light ? 1 : 0);
    int polls = 0;
    // The driver is asked before the first wait, so an exposure that is already over costs no
    // sleep. With the default 100 ms poll, the info text appears about once a second.
    while (d.IsExposing()) {
        if (++polls % 10 == 0)
            out << "info: " << text(d.GetInfo()) << '\n';
        sleepMs(o.run.pollMs);
    }
    d.StartDownload();
    std::vector<uint16_t> pixels(size_t(width) * size_t(height));
    const bool read = d.ReadImage(pixels.data()) != 0;
    // Runs before the result of the read is tested, so a failed read also ends the download.
    d.EndDownload(0);
    if (!read) {
        err << "d-host: the picture could not be read from the camera\n";
        return false;
    }
    out << "info: " << text(d.GetInfo()) << '\n';
    HostPicture p;
    p.width = width;
    p.height = height;
    p.pixels = pixels.data();
    // Taken from the rounded milliseconds sent to the driver, not from the option: 1.2344 s goes
    // out as 1234 ms and is recorded as 1.234 s.
    p.exposureSeconds = ms / 1000.0;
    p.binX = p.binY = shot.binningIndex + 1;
    // The driver counts in thousandths of a degree: -10500 becomes -10.5.
    p.chipCelsius = d.GetTemperature() / 1000.0;
    p.instrument = text(d.GetName());
    p.start = start;
    std::string error;
    if (!writeHostPicture(p, shot.path, error)) {
        err << "d-host: " << shot.path << ": " << error << '\n';
        return false;
    }
    out << "wrote " << shot.path << '\n';
    return true;
}

} // namespace

std::optional<DHostOptions> parseDHostArgs(const std::vector<std::string>& args, std::string& error)
{
    DHostOptions o;
    DHostShot next;
    auto own = [&](const std::string& a, ArgReader& r, std::string& e) {
        if (a == "--setup") {
            o.setup = true;
        } else if (a == "--binning") {
            r.integer(a, next.binningIndex, e);
        } else if (a == "--frame") {
            // Once one number is bad the rest are not read, so the first reason stays in e.
            for (int32_t& v : next.frame)
                if (e.empty())
                    r.integer(a, v, e);
        } else {
            return false;
        }
        return true;
    };
    if (!parseHostArgs(
            args, "--driver", o.run, next, own, [&](const std::string&) { o.shots.push_back(next); }, error))
        return std::nullopt;
    if (o.shots.empty()) {
        error = "no picture to take";
        return std::nullopt;
    }
    return o;
}

int runDHost(const DHostOptions& o, std::ostream& out, std::ostream& err)
{
    installConsoleUi(err);
    HostLibrary lib(o.run.library, "libtalvodrv.so");
    if (!lib.loaded()) {
        err << "d-host: " << lib.error() << '\n';
        return 1;
    }
    // lib is declared first and lives to the end of the function, which keeps these pointers valid
    // for every call below.
    DFunctions d{};
    std::string missing;
    if (!bindDFunctions(
            d, [&](const char* name) { return lib.symbol(name); }, missing)) {
        err << "d-host: " << lib.path() << " has no " << missing << '\n';
        return 1;
    }
    out << text(d.GetName()) << ", binnings:";
    for (int32_t i = 0; i < d.BinningCount(); ++i)
        out << ' ' << '"' << text(d.BinningName(i)) << '"';
    out << (d.IsColor() ? ", colour\n" : ", monochrome\n");

    d.Initialize(0);
    // The argument is the reverse of the option: 0 with --setup, 1 without.
    d.SetupCCD(o.setup ? 0 : 1);
    if (!d.GetOK()) {
        err << "d-host: no camera\n";
        d.Finalize();
        return 2;
    }
    pollFor(o.run.coolSeconds, o.run.pollMs,
            [&] { out << "info: " << text(d.GetInfo()) << " (" << d.GetTemperature() << " m°C)\n"; });
    int result = 0;
    for (const DHostShot& shot : o.shots)
        if (!takePicture(d, o, shot, out, err))
            result = 1;
    d.Finalize();
    return result;
}

} // namespace kov::plugins
