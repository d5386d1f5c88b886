// The emulated camera and the simulated telescopes in one sky: moving the
// telescope moves the stars of the next readout, its mount errors show, its
// focuser blurs them, and another process sees the same sky.
//
// One clock drives everything: the program's fake clock, whose sleeps the
// test passes on to the camera (and with it to the frozen sky).
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ascom/lx200_sim.h"
#include "platform/ascom/sim_telescope.h"
#include "platform/program.h"
#include "platform/sky/mount_errors.h"
#include "platform/sky/sky.h"
#include "platform/testing/scoped_services.h"
#include "tests/platform/ftd2xx/emu_link.h"
#include "tests/platform/sky/star_measure.h"

namespace kov::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

EmuLink& emu()
{
    static EmuLink l;
    return l;
}

// Pixels a star moves when the pointing moves by east and north arcseconds
// on the sky, for a camera angle in degrees and a plate scale.
struct Shift {
    double dx, dy;
};
Shift starShift(double east, double north, double angleDeg, double scale)
{
    const double u = east / scale, w = north / scale; // the sky runs the other way
    const double a = angleDeg * kPi / 180;
    return {u * std::cos(a) - w * std::sin(a), u * std::sin(a) + w * std::cos(a)};
}

class SkyCamera : public ::testing::Test {
protected:
    // A 256 x 256 window around the middle of the 3072 x 2048 chip (the
    // light-sensitive area starts at pixel 16 and line 4).
    static constexpr int kLine = 901, kPixel = 1425, kSize = 256;

    ScopedProgram program;
    ScopedServices services;
    sky::Sky sky; // this process's record, fresh for every test
    FT_HANDLE h = nullptr;

    void SetUp() override
    {
        emu().reset();
        ASSERT_EQ(emu().setModel(5), 1);
        emu().freezeTime(1); // camera and sky stand still; sky time starts at 0
        ASSERT_EQ(emu().open("TALVO CCD-Kamera", FT_OPEN_BY_DESCRIPTION, &h), FT_OK);
        services.clock().onSleep([](int ms) { emu().advance(ms / 1000.0); });
    }
    void TearDown() override { emu().close(h); }

    // Lets time pass for the telescope, the camera and the sky alike.
    void pass(double seconds)
    {
        services.clock().advanceMs(static_cast<int64_t>(std::llround(seconds * 1000)));
        emu().advance(seconds);
    }
    void errorsOn(uint32_t bits)
    {
        sky::SkySettings s = sky.settings();
        s.errors = bits;
        ASSERT_TRUE(sky.setSettings(s));
    }
    // An exposure of a window (one second unless told); the telescope's clock runs with it.
    Picture picture(int line = kLine, int pixel = kPixel, int size = kSize, double seconds = 1.0)
    {
        Picture p;
        p.width = p.height = size;
        p.px = emuReadout(emu(), h, window16(line, size, pixel, size, 1, 1), static_cast<size_t>(size) * size,
                          seconds, true);
        services.clock().advanceMs(static_cast<int64_t>(std::llround(seconds * 1000)));
        EXPECT_EQ(p.px.size(), static_cast<size_t>(size) * size);
        return p;
    }
    StarImage guideStar(const Picture& p, int half = 6, int margin = 40)
    {
        const StarImage s = brightestStar(p, margin, half);
        EXPECT_TRUE(s.found);
        EXPECT_GE(s.snr, 50.0);
        return s;
    }
};

TEST_F(SkyCamera, RelativeSlewsMoveTheStarsByTheComputedPixels)
{
    errorsOn(sky::kCameraAngle);
    const sky::SkySettings s = sky.settings();
    ascom::SimTelescope scope;
    scope.setConnected(true);
    scope.SlewToCoordinates(5.0, 10.0);

    // A 768-pixel window around the middle of the chip, and a star in its
    // middle third: moves of up to 200 pixels stay in the window.
    auto wide = [&] { return picture(645, 1169, 768); };
    StarImage star = guideStar(wide(), 6, 256);
    // A few arcminutes in each axis; a step in RA moves the sky by RA x cos(DE).
    struct Step {
        double dRaHours, dDeDeg;
    };
    for (const Step step : {Step{0, 3.0 / 60}, Step{12.0 / 3600, 0}, Step{-8.0 / 3600, -2.5 / 60}}) {
        const double de = scope.Declination();
        scope.SlewToCoordinates(scope.RightAscension() + step.dRaHours, de + step.dDeDeg);
        const double east = step.dRaHours * 15 * 3600 * std::cos(de * kPi / 180);
        const Shift d = starShift(east, step.dDeDeg * 3600, s.cameraAngle, s.plateScale);
        ASSERT_GT(std::hypot(d.dx, d.dy), 100.0); // really a few arcminutes
        const StarImage moved = measureStar(wide(), star.x + d.dx, star.y + d.dy, 6);
        ASSERT_TRUE(moved.found);
        EXPECT_GE(moved.snr, 50.0);
        EXPECT_NEAR(moved.x, star.x + d.dx, 0.1) << step.dRaHours << " " << step.dDeDeg;
        EXPECT_NEAR(moved.y, star.y + d.dy, 0.1) << step.dRaHours << " " << step.dDeDeg;
        star = moved;
    }
}

TEST_F(SkyCamera, PulsesMoveTheStarsByGuideRateTimesDuration)
{
    errorsOn(sky::kCameraAngle);
    const sky::SkySettings s = sky.settings();
    ascom::SimTelescope scope;
    scope.setConnected(true);
    scope.SlewToCoordinates(8.0, 60.0);
    scope.setGuideRate(10.0); // arcseconds per second, instead of half the sidereal rate

    StarImage star = guideStar(picture());
    struct Pulse {
        ascom::GuideDirections dir;
        double east, north; // on the sky per arcsecond of guiding
    };
    const double c = std::cos(60 * kPi / 180);
    for (const Pulse p :
         {Pulse{ascom::GuideDirections::guideNorth, 0, 1}, Pulse{ascom::GuideDirections::guideEast, c, 0},
          Pulse{ascom::GuideDirections::guideSouth, 0, -1},
          Pulse{ascom::GuideDirections::guideWest, -c, 0}}) {
        scope.PulseGuide(p.dir, 2000);
        const Shift d = starShift(p.east * 20.0, p.north * 20.0, s.cameraAngle, s.plateScale);
        const StarImage moved = measureStar(picture(), star.x + d.dx, star.y + d.dy, 6);
        EXPECT_NEAR(moved.x, star.x + d.dx, 0.1) << static_cast<int>(p.dir);
        EXPECT_NEAR(moved.y, star.y + d.dy, 0.1) << static_cast<int>(p.dir);
        star = moved;
        pass(2.0); // the pulse runs out before the next one
    }
}

TEST_F(SkyCamera, UncorrectedPeriodicErrorShowsInThePicturesAndWithoutErrorsTheStarsStay)
{
    ascom::SimTelescope scope;
    scope.setConnected(true);
    const double start = sky.now(); // the mount errors start when the mount connects

    for (const uint32_t errors : {uint32_t{sky::kPeriodicError}, uint32_t{0}}) {
        errorsOn(errors);
        const sky::SkySettings s = sky.settings();
        const sky::MountErrors model(s);
        // A small guide window around a bright star, as a guider reads it.
        const StarImage found = guideStar(picture());
        const int line = kLine + static_cast<int>(found.y) - 32,
                  pixel = kPixel + static_cast<int>(found.x) - 32;
        const StarImage first = guideStar(picture(line, pixel, 64), 6, 16);
        const double pe0 = model.periodicError(sky.now() - start);
        double lo = 1e9, hi = -1e9;
        for (int k = 0; k < 60; ++k) { // 30 simulated minutes
            pass(29.0);
            const StarImage st = measureStar(picture(line, pixel, 64), first.x, first.y, 6);
            ASSERT_TRUE(st.found);
            // The RA axis runs ahead by the error: the sky moves east by it (DE 0 here).
            const double pe = model.periodicError(sky.now() - start) - pe0;
            const Shift px = starShift(pe, 0, 0, s.plateScale);
            EXPECT_NEAR(st.x, first.x + px.dx, 0.1) << "minute " << k / 2.0 << " errors " << errors;
            EXPECT_NEAR(st.y, first.y + px.dy, 0.1) << "minute " << k / 2.0 << " errors " << errors;
            lo = std::min(lo, st.x);
            hi = std::max(hi, st.x);
        }
        if (errors) // the error's swing was seen, not a flat line
            EXPECT_GT(hi - lo, 0.9 * 2 * s.peAmplitude / s.plateScale);
        else
            EXPECT_LT(hi - lo, 0.1);
    }
}

// A mount that does not track stands while the sky turns: the stars drift
// through the field at 15.04 arcseconds a second times cos(declination),
// eastwards as the pointing's right ascension grows; tracking holds them.
TEST_F(SkyCamera, WithoutTrackingTheStarsDriftAtTheSiderealRate)
{
    errorsOn(sky::kCameraAngle);
    const sky::SkySettings s = sky.settings();
    ascom::SimTelescope scope;
    scope.setConnected(true);
    for (const double de : {60.0, -20.0}) {
        for (const bool tracking : {false, true}) {
            SCOPED_TRACE(testing::Message() << "DE " << de << (tracking ? " tracking" : " not tracking"));
            scope.setTracking(true);
            scope.SlewToCoordinates(5.0, de);
            scope.setTracking(tracking);
            // A 768-pixel window, its star in the middle third: a drift of
            // up to 256 pixels stays in it.
            auto wide = [&] { return picture(645, 1169, 768); };
            // Each star is a short trail of one second's drift: boxes that hold it whole.
            const double start = sky.now();
            const StarImage first = guideStar(wide(), 12, 256);
            pass(10.0 - (sky.now() - start));
            const double east = tracking ? 0.0 : 15.0 * 1.00273790935 * std::cos(de * kPi / 180) * 10.0;
            const Shift d = starShift(east, 0, s.cameraAngle, s.plateScale);
            const StarImage later = measureStar(wide(), first.x + d.dx, first.y + d.dy, 12);
            ASSERT_TRUE(later.found);
            EXPECT_NEAR(later.x, first.x + d.dx, 0.1);
            EXPECT_NEAR(later.y, first.y + d.dy, 0.1);
        }
    }
}

// Within one exposure too: a star of a mount that does not track is drawn
// out into a line as long as the drift during the exposure.
TEST_F(SkyCamera, WithoutTrackingTheStarsTrailWithinAnExposure)
{
    errorsOn(0); // no camera angle: the trail runs along the lines
    const sky::SkySettings s = sky.settings();
    ascom::SimTelescope scope;
    scope.setConnected(true);
    const StarImage star = guideStar(picture(645, 1169, 768), 6, 256);
    // The light of the lines around the star, column by column, above the
    // background further up: how far along the lines it reaches at half its
    // peak.
    auto lengthAlongLines = [&](const Picture& p) {
        const int cy = static_cast<int>(star.y);
        std::vector<double> column(static_cast<size_t>(p.width), 0.0);
        for (int x = 0; x < p.width; ++x)
            for (int y = cy - 5; y <= cy + 5; ++y)
                column[static_cast<size_t>(x)] += p.at(x, y) - p.at(x, y - 30);
        const int x0 = static_cast<int>(star.x) - 100, x1 = static_cast<int>(star.x) + 100;
        const double peak = *std::max_element(column.begin() + x0, column.begin() + x1);
        int wide = 0;
        for (int x = x0; x < x1; ++x)
            wide += column[static_cast<size_t>(x)] > peak / 2;
        return wide;
    };
    EXPECT_LE(lengthAlongLines(picture(645, 1169, 768, 3.0)), 5); // tracking: a round star
    scope.setTracking(false);
    const double drift = 15.0 * 1.00273790935 * 3.0 / s.plateScale; // pixels in 3 s at DE 0
    EXPECT_NEAR(lengthAlongLines(picture(645, 1169, 768, 3.0)), drift, 2.0);
}

TEST_F(SkyCamera, FocuserMovesWidenTheStarsAndMovingBackSharpensThem)
{
    ascom::Lx200Sim mount;
    mount.setConnected(true);
    errorsOn(0);
    const StarImage sharp = guideStar(picture(), 20);
    auto fwhmAt = [&](const StarImage& st) { return measureStar(picture(), st.x, st.y, 20).fwhm; };

    mount.CommandBlind("FF");
    mount.CommandBlind("F+");
    pass(1.0);
    const double moving = fwhmAt(sharp); // the move shows while it runs
    pass(1.0);
    mount.CommandBlind("FQ");
    const double blurred = fwhmAt(sharp);
    EXPECT_NEAR(mount.focuserPosition(), sky.settings().bestFocus + 200 + 100, 1e-6); // 3 s at 100 steps/s
    EXPECT_GT(moving, sharp.fwhm + 1.0);
    EXPECT_GT(blurred, moving + 1.0);

    mount.CommandBlind("F-");
    pass(3.0);
    mount.CommandBlind("FQ");
    EXPECT_NEAR(fwhmAt(sharp), sharp.fwhm, 0.2);
}

TEST_F(SkyCamera, WithEveryErrorOnTheSameSeedGivesTheSamePictures)
{
    auto run = [&](uint32_t seed) {
        emu().close(h);
        sky.reset();
        sky::SkySettings s = sky.settings();
        s.seed = seed;
        EXPECT_TRUE(sky.setSettings(s));
        emu().reset();
        EXPECT_EQ(emu().setModel(5), 1);
        emu().freezeTime(1);
        EXPECT_EQ(emu().open("TALVO CCD-Kamera", FT_OPEN_BY_DESCRIPTION, &h), FT_OK);
        ascom::SimTelescope scope;
        scope.setConnected(true);
        std::vector<uint16_t> px;
        for (int k = 0; k < 3; ++k) {
            pass(70.0);
            scope.PulseGuide(k == 1 ? ascom::GuideDirections::guideSouth : ascom::GuideDirections::guideNorth,
                             800);
            const Picture p = picture();
            px.insert(px.end(), p.px.begin(), p.px.end());
        }
        return px;
    };
    const std::vector<uint16_t> first = run(5);
    EXPECT_EQ(run(5), first);
    EXPECT_NE(run(6), first);
}

TEST_F(SkyCamera, WithoutATelescopeTheFieldStaysFixed)
{
    // All mount errors are on, but no mount is connected.
    const StarImage star = guideStar(picture());
    pass(600.0);
    const StarImage later = measureStar(picture(), star.x, star.y, 6);
    EXPECT_NEAR(later.x, star.x, 0.05);
    EXPECT_NEAR(later.y, star.y, 0.05);
}

TEST_F(SkyCamera, ACometCrossesThePicturesAtItsRate)
{
    errorsOn(0);
    ascom::SimTelescope scope;
    scope.setConnected(true);
    scope.SlewToCoordinates(4.0, 30.0);
    const sky::MountMotion m = sky.mount();
    sky::Comet c;
    c.ra = m.ra;
    c.de = m.de;
    c.raRate = -20; // west: towards larger x
    c.deRate = 10;  // north: towards smaller y
    c.flux = 200000;
    sky.placeComet(c);
    // The comet stands where the telescope points, in the middle of the window.
    const StarImage first = measureStar(picture(), kSize / 2.0, kSize / 2.0, 6);
    ASSERT_TRUE(first.found);
    EXPECT_GE(first.snr, 50.0);
    for (int minute = 1; minute <= 3; ++minute) {
        pass(59.0); // with the exposure's second, one minute
        const double dx = 20.0 * minute / sky.settings().plateScale,
                     dy = -10.0 * minute / sky.settings().plateScale;
        const StarImage st = measureStar(picture(), first.x + dx, first.y + dy, 6);
        ASSERT_TRUE(st.found);
        EXPECT_NEAR(st.x, first.x + dx, 0.1) << minute;
        EXPECT_NEAR(st.y, first.y + dy, 0.1) << minute;
    }
}

TEST_F(SkyCamera, ACometPlacedByAnotherProcessShowsAtTheFieldCentreOfTheNextPicture)
{
    // An hour of declination drift: the field has moved about 320 pixels from
    // where the mount thinks it points.
    errorsOn(sky::kDecDrift);
    ascom::SimTelescope scope;
    scope.setConnected(true);
    scope.SlewToCoordinates(6.0, 20.0);
    pass(3600.0);
    ASSERT_GT(std::fabs(sky::MountErrors(sky.settings()).drift(3600.0)) / sky.settings().plateScale, kSize);

    struct Run {
        int status;
        std::string err;
    };
    auto tool = [](const QStringList& args) {
        QProcess p;
        p.start(QString::fromStdString(
                    (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "sky_comet").string()),
                args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return Run{p.exitCode(), p.readAllStandardError().toStdString()};
    };
    constexpr const char* kUnwatched = "no running camera has taken a picture of this sky";

    const Run placed = tool({"place", "2000000"});
    ASSERT_EQ(placed.status, 0) << placed.err;
    EXPECT_NE(placed.err.find(sky.path()), std::string::npos);               // says which record it changed
    EXPECT_NE(placed.err.find(kUnwatched), std::string::npos) << placed.err; // no picture yet

    // The camera's next picture has it in the middle of the chip (the window
    // is centred there), brighter than any star of the field.
    const StarImage comet = brightestStar(picture(), 40, 6);
    ASSERT_TRUE(comet.found);
    EXPECT_NEAR(comet.x, kSize / 2.0, 2.0);
    EXPECT_NEAR(comet.y, kSize / 2.0, 2.0);
    const Run moved = tool({"move", "0", "0"});
    ASSERT_EQ(moved.status, 0) << moved.err;
    EXPECT_EQ(moved.err.find(kUnwatched), std::string::npos) << moved.err; // this camera looks

    // Typos are refused and change nothing.
    EXPECT_EQ(tool({"place", "bright"}).status, 2);
    EXPECT_EQ(tool({"move", "1", "north"}).status, 2);
    sky::Comet c;
    ASSERT_TRUE(sky.comet(c));
    EXPECT_DOUBLE_EQ(c.flux, 2000000);
}

TEST_F(SkyCamera, AnotherProcessSeesTheSamePointingAndStars)
{
    errorsOn(sky::kCameraAngle);
    ascom::SimTelescope scope;
    scope.setConnected(true);
    scope.SlewToCoordinates(3.0, 45.0);
    scope.SyncToCoordinates(3.5, 44.0); // reports another position, points where it did
    const StarImage star = guideStar(picture());

    const auto probe = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "sky_probe";
    QProcess p;
    p.start(QString::fromStdString(probe.string()),
            {QString::number(kLine), QString::number(kPixel), QString::number(kSize), QString::number(star.x),
             QString::number(star.y)});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(' ', Qt::SkipEmptyParts);
    ASSERT_EQ(out.size(), 6) << p.readAllStandardOutput().toStdString();

    const sky::MountMotion m = sky.mount();
    EXPECT_DOUBLE_EQ(out[0].toDouble(), m.ra);
    EXPECT_DOUBLE_EQ(out[1].toDouble(), m.de);
    EXPECT_NEAR(m.ra, 3.0, 1e-9);
    EXPECT_NEAR(m.de, 45.0, 1e-9);
    EXPECT_NEAR(out[2].toDouble(), 0.5, 1e-9); // what the mount reports minus where it points
    EXPECT_NEAR(out[3].toDouble(), -1.0, 1e-9);
    EXPECT_NEAR(out[4].toDouble(), star.x, 0.1);
    EXPECT_NEAR(out[5].toDouble(), star.y, 0.1);
}

} // namespace
} // namespace kov::test
