#include "plugins/dhost/d_host.h"

#include "plugins/hostkit/host_args.h"
#include "plugins/hostkit/host_picture.h"
#include "plugins/talvodrv/talvodrv.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ostream>
#include <thread>
#include <vector>

namespace kov::plugins {

const char* const kDHostUsage =
    "usage: d-host [--driver LIBRARY] [--setup] [--poll-ms N] [--cool SECONDS]\n"
    "              [--exposure SECONDS] [--light | --dark] [--binning 0..3] [--frame X Y W H] PICTURE.fit "
    "...\n"
    "Options apply to the pictures named after them; X Y W H in 1/100000 of the picture.\n";

namespace {

// The twenty functions, bound by name.
struct DFunctions {
    decltype(&::d_BinningCount) BinningCount;
    decltype(&::d_BinningName) BinningName;
    decltype(&::d_EndDownload) EndDownload;
    decltype(&::d_Finalize) Finalize;
    decltype(&::d_GetHeight) GetHeight;
    decltype(&::d_GetInfo) GetInfo;
    decltype(&::d_GetName) GetName;
    decltype(&::d_GetOK) GetOK;
    decltype(&::d_GetTemperature) GetTemperature;
    decltype(&::d_GetWidth) GetWidth;
    decltype(&::d_Initialize) Initialize;
    decltype(&::d_InterruptExposure) InterruptExposure;
    decltype(&::d_IsColor) IsColor;
    decltype(&::d_IsExposing) IsExposing;
    decltype(&::d_MoveFrame) MoveFrame;
    decltype(&::d_ReadImage) ReadImage;
    decltype(&::d_SetupCCD) SetupCCD;
    decltype(&::d_StartDownload) StartDownload;
    decltype(&::d_StartExposure) StartExposure;
    decltype(&::d_Subframe) Subframe;
};

// Binds all twenty; the name of the first missing one in missing.
bool bindAll(const HostLibrary& lib, DFunctions& f, std::string& missing)
{
#define KOV_D(name)                                                                                          \
    if (!lib.bind(f.name, "d_" #name)) {                                                                     \
        missing = "d_" #name;                                                                                \
        return false;                                                                                        \
    }
    KOV_D(BinningCount)
    KOV_D(BinningName)
    KOV_D(EndDownload)
    KOV_D(Finalize)
    KOV_D(GetHeight)
    KOV_D(GetInfo)
    KOV_D(GetName)
    KOV_D(GetOK)
    KOV_D(GetTemperature)
    KOV_D(GetWidth)
    KOV_D(Initialize)
    KOV_D(InterruptExposure)
    KOV_D(IsColor)
    KOV_D(IsExposing)
    KOV_D(MoveFrame)
    KOV_D(ReadImage)
    KOV_D(SetupCCD)
    KOV_D(StartDownload)
    KOV_D(StartExposure)
    KOV_D(Subframe)
#undef KOV_D
    return true;
}

void sleepMs(int32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms > 0 ? ms : 0));
}

double secondsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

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
    while (d.IsExposing()) {
        if (++polls % 10 == 0)
            out << "info: " << text(d.GetInfo()) << '\n';
        sleepMs(o.pollMs);
    }
    d.StartDownload();
    std::vector<uint16_t> pixels(size_t(width) * size_t(height));
    const bool read = d.ReadImage(pixels.data()) != 0;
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
    p.exposureSeconds = ms / 1000.0;
    p.binX = p.binY = shot.binningIndex + 1;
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
    ArgReader r(args);
    while (!r.done()) {
        const std::string a = r.next();
        bool ok = true;
        if (a == "--driver") {
            if (r.done()) {
                error = "--driver needs a library";
                return std::nullopt;
            }
            o.driver = r.next();
        } else if (a == "--setup") {
            o.setup = true;
        } else if (a == "--poll-ms") {
            ok = r.integer(a, o.pollMs, error) && o.pollMs >= 0;
        } else if (a == "--cool") {
            ok = r.number(a, o.coolSeconds, error) && o.coolSeconds >= 0;
        } else if (a == "--exposure") {
            ok = r.number(a, next.exposureSeconds, error) && next.exposureSeconds >= 0 &&
                 next.exposureSeconds <= 2147483.0;
        } else if (a == "--light" || a == "--dark") {
            next.light = a == "--light";
        } else if (a == "--binning") {
            ok = r.integer(a, next.binningIndex, error);
        } else if (a == "--frame") {
            for (int32_t& v : next.frame)
                ok = ok && r.integer(a, v, error);
        } else if (!a.empty() && a[0] == '-') {
            error = "unknown option " + a;
            return std::nullopt;
        } else {
            next.path = a;
            o.shots.push_back(next);
        }
        if (!ok) {
            if (error.empty())
                error = a + ": value out of range";
            return std::nullopt;
        }
    }
    if (o.shots.empty()) {
        error = "no picture to take";
        return std::nullopt;
    }
    return o;
}

int runDHost(const DHostOptions& o, std::ostream& out, std::ostream& err)
{
    installConsoleUi(err);
    HostLibrary lib(o.driver, "libtalvodrv.so");
    if (!lib.loaded()) {
        err << "d-host: " << lib.error() << '\n';
        return 1;
    }
    DFunctions d{};
    std::string missing;
    if (!bindAll(lib, d, missing)) {
        err << "d-host: " << lib.path() << " has no " << missing << '\n';
        return 1;
    }
    out << text(d.GetName()) << ", binnings:";
    for (int32_t i = 0; i < d.BinningCount(); ++i)
        out << ' ' << '"' << text(d.BinningName(i)) << '"';
    out << (d.IsColor() ? ", colour\n" : ", monochrome\n");

    d.Initialize(0);
    d.SetupCCD(o.setup ? 0 : 1);
    if (!d.GetOK()) {
        err << "d-host: no camera\n";
        d.Finalize();
        return 2;
    }
    const auto t0 = std::chrono::steady_clock::now();
    while (secondsSince(t0) < o.coolSeconds) {
        out << "info: " << text(d.GetInfo()) << " (" << d.GetTemperature() << " m°C)\n";
        sleepMs(std::max(o.pollMs, 1));
    }
    int result = 0;
    for (const DHostShot& shot : o.shots)
        if (!takePicture(d, o, shot, out, err))
            result = 1;
    d.Finalize();
    return result;
}

} // namespace kov::plugins
