#include "guiding/cycle/guide_cycle.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "guiding/correct/guide_correction.h"
#include "platform/error.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"

namespace kov {
namespace {

// A sky of one Gaussian star on a noisy background, read through any window.
struct Sky {
    double starX = 400; // chip position, 1-based pixel centres
    double starY = 300;
    float peak = 2000;
    float noise = 20;
    bool failNext = false;
    int32_t failNumber = 1007;
    std::mt19937 rng{11};

    CCDFrame read(const GuideSubFrame& w)
    {
        CCDFrame f;
        if (failNext) {
            f.markFailed(failNumber);
            return f;
        }
        const int32_t width = w.x2 - w.x1 + 1, height = w.y2 - w.y1 + 1;
        f.resizePicture(width, height);
        f.PiCount = 1;
        std::normal_distribution<float> n(1000.0f, noise);
        float* p = f.mutablePixels();
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const double dx = w.x1 + x - starX, dy = w.y1 + y - starY;
                p[y * width + x] = n(rng) + peak * static_cast<float>(std::exp(-(dx * dx + dy * dy) / 4.5));
            }
        f.markValid();
        return f;
    }
};

class GuideCycleTest : public testing::Test {
protected:
    GuideCycleTest()
    {
        hooks.readout = [this](const GuideSubFrame& w) { return sky.read(w); };
        hooks.protocolTop = [this](const std::string& line) { top.push_back(line); };
        hooks.writeProtocol = [this](const std::string& window, const std::string& action) {
            rows.push_back(window + " " + action);
        };
        s.guideX = 400;
        s.guideY = 300;
        s.chipWidth = 768;
        s.chipHeight = 512;
        s.guideAktiv = false;
        s.detect.centroid = "5x5";
        s.detect.method = GuideMethod::Fourier;
    }
    ScopedProgram program;
    ScopedServices services;
    ScopedDecimalChar dot{'.'};
    Sky sky;
    GuideCycleHooks hooks;
    GuideCycleSettings s;
    std::vector<std::string> top, rows;
};

TEST_F(GuideCycleTest, DeviationsFollowADriftingStar)
{
    GuideCycle cycle(hooks);
    double sum2 = 0;
    int n = 0;
    for (int i = 0; i < 20; ++i) {
        sky.starX = 400 + 0.13 * i; // the star drifts right and up
        sky.starY = 300 - 0.07 * i;
        ASSERT_TRUE(cycle.run(s)) << i;
        // Frame column c shows chip column x1 + c; the frame centre lies at 16.
        const double expectX = sky.starX - 384 + 0.5 - 16, expectY = sky.starY - 284 + 0.5 - 16;
        const double ex = cycle.detection().StarDevX - expectX, ey = cycle.detection().StarDevY - expectY;
        sum2 += ex * ex + ey * ey;
        ++n;
    }
    // Peak 2000 over noise 20: a signal-to-noise of 100.
    EXPECT_LT(std::sqrt(sum2 / n), 0.1);
    EXPECT_EQ(cycle.protWindowText(), "384|284");
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_EQ(rows.back(), "384|284 o|o|N|0000|0000|" + cycle.detection().GuideSignalText); // corrections off
    EXPECT_TRUE(top.empty());
}

TEST_F(GuideCycleTest, StarlessFieldsAndFailedReadouts)
{
    GuideCycle cycle(hooks);
    sky.peak = 0;
    s.detect.SN = 100; // the brightest noise pixel (noise 20) measures about 60
    EXPECT_FALSE(cycle.run(s)) << cycle.detection().GuideSignal;
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].rfind("Signalabstand zu gering! SN=", 0), 0u) << top[0];

    sky.failNext = true;
    EXPECT_FALSE(cycle.run(s));
    EXPECT_EQ(top.back(), "Kamera meldet TimoOut!");
    sky.failNumber = err::UserAbort; // stopped by the user: nothing to report
    EXPECT_FALSE(cycle.run(s));
    EXPECT_EQ(top.size(), 2u);
    EXPECT_TRUE(rows.empty());

    // With corrections on, the action text comes from the corrections.
    sky.failNext = false;
    sky.peak = 2000;
    s.guideAktiv = true;
    hooks.correct = [](const GuideDetection&) { return std::string("-|x|N|0840|0000|0150"); };
    GuideCycle correcting(hooks);
    EXPECT_TRUE(correcting.run(s));
    EXPECT_EQ(rows.back(), "384|284 -|x|N|0840|0000|0150");
}

// The offset taken off each guide frame: the typed one, or with automatic
// clipping three times the frame's mean rise above its minimum, the mean
// taken over the pixels strictly between the frame's extremes.
TEST_F(GuideCycleTest, TheOffsetIsTypedOrThreeTimesTheMeansRiseAboveTheMinimum)
{
    CCDFrame raw;
    hooks.readout = [&](const GuideSubFrame& w) {
        raw = sky.read(w);
        return raw;
    };
    for (const bool automatic : {false, true}) {
        SCOPED_TRACE(automatic ? "automatic" : "typed");
        s.autoClipping = automatic;
        s.bias = 150;
        GuideCycle cycle(hooks);
        ASSERT_TRUE(cycle.run(s));
        const float* p = raw.pixels();
        const auto [lo, hi] = std::minmax_element(p, p + raw.Width * raw.Height);
        double sum = 0;
        int n = 0;
        for (const float* q = p; q != p + raw.Width * raw.Height; ++q)
            if (*q > *lo && *q < *hi) {
                sum += *q;
                ++n;
            }
        const double expected = automatic ? (sum / n - *lo) * 3 + *lo : 150.0;
        EXPECT_NEAR(cycle.guideBias(), expected, 0.01);
        // Taken off every pixel: the automatic one lies above the background.
        EXPECT_FLOAT_EQ(cycle.guidePic().MinPix, automatic ? 0.0f : *lo - 150);
    }
}

TEST_F(GuideCycleTest, SetMaximumUsesTheWindowActuallyRead)
{
    // Near the chip's corner the window is pulled inside; the star's chip
    // position comes back through that window, the flip and the rotation.
    const std::pair<const char*, double> cases[] = {{"", 0}, {"H", 0}, {"K", 25}};
    for (const auto& [mirror, rot] : cases) {
        s.guideX = 10;
        s.guideY = 760; // beyond the chip: the window ends one row before its last
        s.mirrorArt = mirror;
        s.rotAngle = rot;
        sky.starX = 6;
        sky.starY = 490;
        GuideCycle cycle(hooks);
        ASSERT_TRUE(cycle.run(s)) << mirror;
        EXPECT_EQ(cycle.window(), (GuideSubFrame{1, 480, 32, 511}));
        const ChipPoint p =
            guideCentreOnChip(cycle.geometry(), cycle.detection().starX, cycle.detection().starY);
        EXPECT_NEAR(p.x, 6, 1) << mirror << " " << rot;
        EXPECT_NEAR(p.y, 490, 1) << mirror << " " << rot;
    }
}

// Four different speeds, so each move shows which one timed it, and the
// picture mirrored each way, so each flip shows in the direction: a star
// right of and below the centre on the chip is a west and a north move on an
// unmirrored picture. West is timed with the east speed, north with the
// south speed and the other way round.
TEST_F(GuideCycleTest, EachMoveIsTimedByItsOwnSpeedOnAMirroredPicture)
{
    Settings& set = settings();
    set.MaxXScale = set.MaxYScale = 2; // dead band +-1 px
    set.GuidePixPerSecN = 1;
    set.GuidePixPerSecO = 4;
    set.GuidePixPerSecS = 2;
    set.GuidePixPerSecW = 5;
    set.GuideKorrFaktor = 0;
    set.GuideTimeMin = 100;
    set.GuideTimeMax = 3000;
    set.Backlash = 0;
    std::vector<std::pair<std::string, int32_t>> pulses;
    GuideMoves moves(
        {[&](const std::string& dir, int32_t ms) { pulses.emplace_back(dir, ms); }, [] {}, {}, {}});
    GuideCorrector corrector(moves, [](int32_t) {});
    hooks.correct = [&](const GuideDetection& d) { return corrector.GuideAktion(d, 0); };
    s.guideAktiv = true;
    // The star 3 px right of and below the centre: 2 px beyond the band.
    sky.starX = 400 + 2.5;
    sky.starY = 300 + 2.5;
    const struct {
        const char* mirror;
        const char *x, *y;
        int32_t xMs, yMs;
    } cases[] = {
        {"", "W", "N", 500, 1000},  // 2 px at east 4 px/s, at south 2 px/s
        {"H", "E", "N", 400, 1000}, // at west 5 px/s
        {"V", "W", "S", 500, 2000}, // at north 1 px/s
        {"K", "E", "S", 400, 2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("mirror '") + c.mirror + "'");
        s.mirrorArt = c.mirror;
        pulses.clear();
        GuideCycle cycle(hooks);
        ASSERT_TRUE(cycle.run(s));
        ASSERT_EQ(pulses.size(), 2u);
        EXPECT_EQ(pulses[0].first, c.x);
        EXPECT_NEAR(pulses[0].second, c.xMs, 40);
        EXPECT_EQ(pulses[1].first, c.y);
        EXPECT_NEAR(pulses[1].second, c.yMs, 150);
    }
}

} // namespace
} // namespace kov
