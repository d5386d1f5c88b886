/*
 * Runs the guide loop on simulated hardware, once with a mount and an emulated camera and once
 * with a star that exists as two numbers. In both, a picture goes through the guide cycle to the
 * star's deviation, the corrector turns that into moves, and the moves shift what the next picture
 * shows. Time passes on the test clock, and the guide values sit in the shared settings(), which
 * are read again for each cycle. A calibration returns its result without applying it, so
 * useSetting() has to come before a run that should guide with it.
 */
#include "tests/guiding/harness/guide_harness.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <unistd.h>
#include <vector>

#include "core/guideset/guide_setting.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "frame/simstars/sim_stars.h"
#include "guiding/calibrate/scope_calibration.h"
#include "guiding/correct/guide_correction.h"
#include "guiding/correct/guide_moves.h"
#include "guiding/cycle/guide_cycle.h"
#include "platform/ascom/sim_telescope.h"
#include "platform/program.h"
#include "platform/sky/sky.h"
#include "platform/testing/scoped_services.h"
#include "telescope/command/scope_state.h"
#include "tests/platform/ftd2xx/emu_link.h"
#include "tests/platform/sky/star_measure.h"

namespace kov::test {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Collects samples; the population sigma about their mean, and their root
// mean square about zero.
struct Spread {
    std::vector<double> v;
    double rootMeanSquare() const
    {
        if (v.empty())
            return 0;
        double sum = 0;
        for (const double x : v)
            sum += x * x;
        return std::sqrt(sum / static_cast<double>(v.size()));
    }
    // Differs from rootMeanSquare() by taking out a steady offset: samples 3 and 5 give a sigma of
    // 1 about their mean of 4, but a root mean square of 4.12. Without samples both return 0
    // instead of dividing by zero, so a 0 has to be read together with the number of cycles that
    // saw the star.
    double sigma() const
    {
        if (v.empty())
            return 0;
        double mean = 0;
        for (const double x : v)
            mean += x;
        mean /= static_cast<double>(v.size());
        double sum = 0;
        for (const double x : v)
            sum += (x - mean) * (x - mean);
        return std::sqrt(sum / static_cast<double>(v.size()));
    }
};

// The scale applies to the axes before they are joined: sigmas of 3 and 4 at scale 2 give 6, 8 and
// a total of 10.
Rms rms(const Spread& x, const Spread& y, double scale)
{
    Rms r{x.sigma() * scale, y.sigma() * scale, 0};
    r.total = std::hypot(r.x, r.y);
    return r;
}

// The sky record lives where the test program put it; a program without one
// (the benchmark) gets a file of its own.
void ensureSkyRecord()
{
    if (std::getenv("KOVALO_SKY"))
        return;
    // The process id keeps test programs that run at the same time from sharing one record.
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("kovalo-harness-sky-" + std::to_string(getpid())))
            .string();
    setenv("KOVALO_SKY", path.c_str(), 1);
}

// One emulator serves the whole process, so what an earlier harness set in it survives until
// reset(). A second GuideHarness built while one is alive would reset the camera under it.
EmuLink& emu()
{
    static EmuLink link;
    return link;
}

// Signal limit, centroid and method come from the options, not from settings(): changing
// settings().SN after construction does not reach the detection. The cast is unchecked, so
// guideArt must be a valid GuideMethod number.
GuideDetectParams detectParams(const HarnessOptions& o)
{
    GuideDetectParams p;
    p.centroid = o.centroid;
    p.method = static_cast<GuideMethod>(o.guideArt);
    p.settingMethod = o.guideArt;
    p.SN = o.SN;
    return p;
}

void applySetting(const ScopeBehaviour& b)
{
    Settings& s = settings();
    s.GuidePixPerSecN = b.speedShown(b.vN);
    s.GuidePixPerSecO = b.speedShown(b.vE);
    s.GuidePixPerSecS = b.speedShown(b.vS);
    s.GuidePixPerSecW = b.speedShown(b.vW);
    s.Backlash = b.backlashMs();
    s.MirrorArt = mirrorArt(b.mirrorEW, b.mirrorNS);
}

void guideDefaults(const HarnessOptions& o)
{
    Settings& s = settings();
    s.GuideSize = o.guideSize;
    s.MaxXScale = s.MaxYScale = o.tolerance;
    s.SN = o.SN;
    s.GuideArt = o.guideArt;
    s.GuideKorrFaktor = o.korrFaktor;
    s.GuideTimeMin = o.guideTimeMin;
    s.GuideTimeMax = o.guideTimeMax;
    s.GuideTime = o.guideTime;
    s.PauseAfterMove = o.pauseAfterMove;
    s.GuideAktiv = true;
}

// A calibration run whose pictures come from picture() and whose moves go
// through the buttons; the waits pass on the test clock. The setting it hands
// over, or nothing when it failed.
std::optional<ScopeBehaviour> calibrateWith(std::function<bool()> picture, const GuideCycle& cycle,
                                            GuideMoves& moves, ScriptedUi& ui, const std::string& name)
{
    std::optional<ScopeBehaviour> out;
    ScopeCalibration::Hooks h;
    h.takePicture = std::move(picture);
    // Reads what the last picture left in the cycle, so it means something only after takePicture
    // has run.
    h.deviation = [&cycle](float& x, float& y) {
        x = cycle.detection().StarDevX;
        y = cycle.detection().StarDevY;
    };
    h.move = [&moves](char dir) { return moves.click(dir); };
    h.wait = [](int32_t ms) {
        clock().sleepMs(ms);
        return true;
    };
    // The hooks hold references to locals of this function and to the caller's objects, so they
    // must not outlive the call. When nothing is handed over, out stays empty, and that is how a
    // failure reaches the caller.
    h.handOver = [&out](const std::string&, const ScopeBehaviour& b) { out = b; };
    ui.expectInput(name);
    ScopeCalibration(h).run(0);
    return out;
}

} // namespace

// Members are built in this order and destroyed in reverse: the program and its services come
// first because the rest works on them, and moves must exist before the corrector that is built
// from it. The cycle's hooks capture this, so the object must stay at one address, which the
// owning unique_ptr ensures.
struct GuideHarness::Impl {
    HarnessOptions o;
    ScopedProgram program;
    ScopedServices services;
    FT_HANDLE h = nullptr;
    std::shared_ptr<ascom::SimTelescope> scope;
    std::unique_ptr<sky::Sky> sky;
    int32_t guideX = 0, guideY = 0;
    double ra0 = 0, de0 = 0; // pointing without seeing at the start, degrees
    GuideMoves moves;
    GuideCorrector corrector{moves}; // the pause after a move is the program's countdown
    std::unique_ptr<GuideCycle> cycle;
    GuideMoves::Hooks hooks;

    explicit Impl(const HarnessOptions& options) : o(options)
    {
        // Has to come before the Sky is built, which needs to find its record's path in the
        // environment.
        ensureSkyRecord();
        sky = std::make_unique<sky::Sky>();
        sky->reset();
        sky::SkySettings ss = sky->settings();
        ss.seed = o.seed;
        ss.errors = o.errors;
        if (o.guideRate > 0)
            ss.guideRate = o.guideRate;
        // Zero is a real value here, a gear without play, so "not given" is a negative number; for
        // the guide rate above, zero can serve as that mark.
        if (o.decBacklash >= 0)
            ss.decBacklash = o.decBacklash;
        if (!sky->setSettings(ss))
            throw std::runtime_error("sky settings refused");
        emu().reset();
        emu().setModel(5);
        emu().setSeed(o.seed);
        emu().freezeTime(1);
        if (emu().open("TALVO CCD-Kamera", FT_OPEN_BY_DESCRIPTION, &h) != FT_OK)
            throw std::runtime_error("emulated camera does not open");
        // Ties the camera to the test clock: a sleepMs(500) anywhere in the loop also moves the
        // emulator on by 0.5 seconds.
        services.clock().onSleep([](int ms) { emu().advance(ms / 1000.0); });

        scope = std::make_shared<ascom::SimTelescope>();
        scope->setConnected(true);
        scope->SlewToCoordinates(o.rightAscension, o.declination);
        HandBoxWriter::open();
        HandBoxWriter::setDriver(scope);
        HandBoxWriter::setConnected(true);

        guideDefaults(o);
        cycle = std::make_unique<GuideCycle>(cycleHooks());
        findGuideStar();
        // Taken after the star search, whose exposures have already let simulated time pass, so
        // that drift up to this point does not count as pointing error.
        pointing(ra0, de0);
    }
    ~Impl()
    {
        HandBoxWriter::close();
        scope->setConnected(false);
        emu().close(h);
        // The clock must stop driving the emulator once its handle is closed.
        services.clock().onSleep({});
    }

    // The guide star: the brightest star of a 512-pixel field that lies near
    // the field's middle, so that no brighter one enters the sub-frame of a
    // calibration while the star travels in it. A brighter star further out
    // becomes the middle of the next field.
    void findGuideStar()
    {
        constexpr int kSize = 512, kNear = 150;
        // The first field is centred on the chip; line and pixel are its top left corner in chip
        // coordinates.
        int line = emu().chipHeight() / 2 - kSize / 2, pixel = emu().chipWidth() / 2 - kSize / 2;
        for (int attempt = 0; attempt < 8; ++attempt) {
            Picture p;
            p.width = p.height = kSize;
            p.px = read(line, pixel, kSize, kSize);
            const StarImage s = brightestStar(p, 8, 6);
            if (!s.found)
                break;
            // From field to chip coordinates. With the field starting at pixel 244, a star at 450
            // lies at chip pixel 694. It is 194 from the middle, too far out, so the next field
            // starts at 694 - 256 = 438 and has the star at its middle.
            guideX = pixel + static_cast<int32_t>(std::floor(s.x));
            guideY = line + static_cast<int32_t>(std::floor(s.y));
            if (std::fabs(s.x - kSize / 2) < kNear && std::fabs(s.y - kSize / 2) < kNear)
                return;
            line = guideY - kSize / 2;
            pixel = guideX - kSize / 2;
        }
        // Reached when a field shows no star, and also when eight fields in a row had their
        // brightest star too far out.
        throw std::runtime_error("no guide star in the field");
    }

    // Takes the line before the pixel, but the width before the height. Each call costs simulated
    // time: an exposure of 3.0 seconds moves the clock on by 3000 ms.
    std::vector<uint16_t> read(int line, int pixel, int width, int height)
    {
        auto px = emuReadout(emu(), h, window16(line, height, pixel, width, 1, 1),
                             static_cast<size_t>(width) * height, o.exposure, true);
        // The telescope's clock runs with the camera's.
        services.clock().advanceMs(static_cast<int64_t>(std::llround(o.exposure * 1000)));
        return px;
    }

    CCDFrame readout(const GuideSubFrame& w)
    {
        // The corners are inclusive: x1 = 10 and x2 = 41 make 32 pixels.
        const int32_t width = w.x2 - w.x1 + 1, height = w.y2 - w.y1 + 1;
        const auto px = read(w.y1, w.x1, width, height);
        CCDFrame f;
        // A short readout becomes a failed frame without pixels, so the copy below never reads
        // past the end of px.
        if (px.size() != static_cast<size_t>(width) * height) {
            f.markFailed(1007);
            return f;
        }
        f.resizePicture(width, height);
        f.PiCount = 1;
        float* out = f.mutablePixels();
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                // Mirrors by choosing the source pixel: at width 32 with flipX, output column 0
                // takes source column 31. The camera and the sky stay unmirrored.
                const int32_t sx = o.flipX ? width - 1 - x : x, sy = o.flipY ? height - 1 - y : y;
                out[y * width + x] = px[static_cast<size_t>(sy) * width + sx];
            }
        f.markValid();
        return f;
    }

    GuideCycleHooks cycleHooks()
    {
        GuideCycleHooks c;
        c.readout = [this](const GuideSubFrame& w) { return readout(w); };
        c.correct = [this](const GuideDetection& d) { return corrector.GuideAktion(d, 0); };
        return c;
    }

    // Built anew for each cycle, so a sub-frame size or mirroring changed in settings() takes
    // effect with the next picture.
    GuideCycleSettings cycleSettings()
    {
        const Settings& s = settings();
        GuideCycleSettings c;
        c.guideX = guideX;
        c.guideY = guideY;
        c.guideSize = s.GuideSize;
        c.chipWidth = emu().chipWidth();
        c.chipHeight = emu().chipHeight();
        c.mirrorArt = s.MirrorArt;
        c.autoClipping = true;
        c.guideAktiv = s.GuideAktiv;
        c.detect = detectParams(o);
        return c;
    }

    // Where the mount's errors and moves point the chip now, without the
    // seeing of one picture: degrees.
    void pointing(double& ra, double& de)
    {
        sky->fieldCentre(ra, de);
        // The sky gives right ascension in hours: 6 hours become 90 degrees.
        ra *= 15.0;
    }

    bool guideCycle(bool guide, Spread& mx, Spread& my, Spread& px, Spread& py, HarnessResult& r)
    {
        // Must be set before cycleSettings(), which copies it into the cycle.
        settings().GuideAktiv = guide;
        const bool found = cycle->run(cycleSettings());
        double ra = 0, de = 0;
        pointing(ra, de);
        // Takes the short way round the circle: from 359.9 to 0.1 degrees is 0.2, not -359.8.
        const double dra = std::remainder(ra - ra0, 360.0);
        // A step in right ascension covers less sky away from the equator: 1 degree at declination
        // 60 is 1800 arcseconds. The pointing is recorded even when the star was lost, the
        // measured deviations only when it was found, so the two sets can differ in length.
        px.v.push_back(dra * std::cos(de * kPi / 180.0) * 3600.0);
        py.v.push_back((de - de0) * 3600.0);
        ++r.cycles;
        if (found) {
            ++r.found;
            mx.v.push_back(cycle->detection().StarDevX);
            my.v.push_back(cycle->detection().StarDevY);
            if (guide && corrector.mustMove())
                ++r.moves;
        }
        return found;
    }
};

GuideHarness::GuideHarness(HarnessOptions options) : d_(std::make_unique<Impl>(options)) {}
// Defined here because unique_ptr needs the complete Impl to destroy it.
GuideHarness::~GuideHarness() = default;

double GuideHarness::plateScale() const
{
    return d_->sky->settings().plateScale;
}

ScopeBehaviour GuideHarness::expectedBehaviour() const
{
    const sky::SkySettings s = d_->sky->settings();
    const double angle = s.on(sky::kCameraAngle) ? s.cameraAngle * kPi / 180.0 : 0.0;
    const double alongAxis = std::cos(angle); // the calibration measures each move along one axis
    const double de = d_->o.declination * kPi / 180.0;
    ScopeBehaviour b;
    // Arcseconds per second over arcseconds per pixel gives pixels per second: a rate of 6 at a
    // scale of 2 is 3. East and west shrink further with the cosine of the declination, to 1.5 at
    // 60 degrees.
    b.vN = b.vS = static_cast<float>(s.guideRate / s.plateScale * alongAxis);
    b.vE = b.vW = static_cast<float>(s.guideRate * std::cos(de) / s.plateScale * alongAxis);
    // Dead travel over speed is a time in seconds: 8 arcseconds at 5 per second take 1.6.
    b.backlash = s.on(sky::kDecBacklash) ? static_cast<float>(s.decBacklash / s.guideRate) : 0.0f;
    // North moves the stars down the chip, east to the right: a mirror turns that round.
    b.mirrorNS = !d_->o.flipY;
    b.mirrorEW = d_->o.flipX;
    return b;
}

void GuideHarness::useSetting(const ScopeBehaviour& b)
{
    applySetting(b);
}

HarnessResult GuideHarness::run(double minutes, bool guide)
{
    HarnessResult r;
    Spread mx, my, px, py;
    // By the tick count's unsigned difference (right across its wrap), and
    // bounded: every cycle sleeps the interval, so a working clock ends the run
    // within span / interval cycles.
    const uint32_t start = clock().tickCount();
    // Four minutes are 240000 ms, which allows 480 cycles before the guard below throws. The span
    // has to stay below the tick count's range of about 49.7 days, or the difference could never
    // reach it.
    const int64_t span = static_cast<int64_t>(minutes * 60000);
    for (int64_t cycles = 0; static_cast<uint32_t>(clock().tickCount() - start) < span; ++cycles) {
        if (cycles > span / 500)
            throw std::logic_error("guide run: the simulated clock does not advance");
        d_->guideCycle(guide, mx, my, px, py, r);
        clock().sleepMs(500); // the guide timer's interval
    }
    const double scale = plateScale();
    r.measuredPx = rms(mx, my, 1);
    // About zero, so a star held steadily 2 px off centre shows as 2 here and as 0 in measuredPx.
    r.fromCentrePx = {mx.rootMeanSquare(), my.rootMeanSquare(), 0};
    r.fromCentrePx.total = std::hypot(r.fromCentrePx.x, r.fromCentrePx.y);
    r.measuredArcsec = rms(mx, my, scale);
    r.pointingArcsec = rms(px, py, 1);
    // Still right ascension and declination, merely expressed in pixels; these are not the
    // picture's x and y.
    r.pointingPx = rms(px, py, 1 / scale);
    return r;
}

std::optional<ScopeBehaviour> GuideHarness::calibrate()
{
    return calibrateWith([this] { return d_->cycle->run(d_->cycleSettings()); }, *d_->cycle, d_->moves,
                         d_->services.ui(), "Simulator");
}

// The star's offset closes the loop: demoStar draws it, the cycle measures it, and the corrector's
// moves change it through the last hook of moves.
struct DemoGuideHarness::Impl {
    ScopedProgram program;
    ScopedServices services;
    float starX = 0, starY = 0;
    std::mt19937 rng{7};
    GuideMoves moves{{[](const std::string&, int32_t) {},
                      [] {},
                      {},
                      [this](float dx, float dy) {
                          starX += dx;
                          starY += dy;
                      }}};
    // The pause after a move passes on the test clock, so it costs no real time.
    GuideCorrector corrector{moves, [](int32_t ms) { clock().sleepMs(ms); }};
    std::unique_ptr<GuideCycle> cycle;

    HarnessOptions o;

    Impl()
    {
        // Demo mode's star is sharp and its jitter half a pixel: a finer dead band and box.
        o.tolerance = 2;
        o.centroid = "5x5";
        o.SN = 10;
        o.exposure = 1;
        // Comes after the overrides above, since it copies the options into settings().
        guideDefaults(o);
        GuideCycleHooks c;
        // Demo mode reads no camera: a frame of the sub-frame's size, and the
        // simulated star drawn into it where it stands now.
        c.readout = [](const GuideSubFrame& w) {
            CCDFrame f;
            f.resizePicture(w.x2 - w.x1 + 1, w.y2 - w.y1 + 1);
            f.PiCount = 1;
            f.EXPOSURE = 1;
            f.MaxPix = 4000; // the levels of demo mode's pictures follow the last maximum
            f.markValid();
            return f;
        };
        c.demoStar = [this](CCDFrame& f) {
            // The clamped offset is stored back, so a star pushed outside waits at the edge of the
            // sub-frame, at most 16 pixels out for a size of 32, and the next move counts from
            // there.
            const int32_t half = settings().GuideSize / 2;
            starX = std::clamp(starX, static_cast<float>(-half), static_cast<float>(half));
            starY = std::clamp(starY, static_cast<float>(-half), static_cast<float>(half));
            // Drawn at whole pixels, while starX and starY keep their fractions, so drift steps of
            // 0.05 add up until the drawn star moves.
            makeGuideStar(f, CInt(static_cast<double>(starX)), CInt(static_cast<double>(starY)));
        };
        c.correct = [this](const GuideDetection& d) { return corrector.GuideAktion(d, 0); };
        std::uniform_real_distribution<double> unit(0, 1);
        // The distribution is copied into the lambda, which is mutable because drawing changes it;
        // the generator stays in this object, so the fixed seed makes the sequence repeatable.
        cycle =
            std::make_unique<GuideCycle>(c, GuideStarDetector([this, unit]() mutable { return unit(rng); }));
    }

    GuideCycleSettings cycleSettings()
    {
        const Settings& s = settings();
        GuideCycleSettings c;
        // The middle of the 400-pixel chip below, so that even a sub-frame of 128 lies well inside
        // it.
        c.guideX = c.guideY = 200;
        c.guideSize = s.GuideSize;
        c.chipWidth = c.chipHeight = 400;
        c.mirrorArt = s.MirrorArt;
        c.autoClipping = true;
        c.guideAktiv = s.GuideAktiv;
        c.detect = detectParams(o);
        c.detect.demo = true;
        return c;
    }

    // The calibration takes its pictures through here too, so its measurements include this drift.
    bool run()
    {
        // The star wanders a little between pictures, as demo mode's does.
        starX += 0.05f;
        starY -= 0.03f;
        return cycle->run(cycleSettings());
    }
};

DemoGuideHarness::DemoGuideHarness() : d_(std::make_unique<Impl>()) {}
DemoGuideHarness::~DemoGuideHarness() = default;

std::optional<ScopeBehaviour> DemoGuideHarness::calibrate()
{
    return calibrateWith([this] { return d_->run(); }, *d_->cycle, d_->moves, d_->services.ui(), "Demo");
}

void DemoGuideHarness::useSetting(const ScopeBehaviour& b)
{
    applySetting(b);
}

// Takes effect with the next picture, after that cycle's drift: (9, -7) is drawn from (9.05,
// -7.03).
void DemoGuideHarness::placeStar(float x, float y)
{
    d_->starX = x;
    d_->starY = y;
}

// The deviations are filled in even when the star was not found, so they count only if the result
// is true. They describe the star before this cycle's correction, which shows in the next call.
bool DemoGuideHarness::cycle(float& devX, float& devY)
{
    settings().GuideAktiv = true;
    const bool found = d_->run();
    devX = d_->cycle->detection().StarDevX;
    devY = d_->cycle->detection().StarDevY;
    return found;
}

} // namespace kov::test
