// The guide loop on the simulators over a short span, and the calibrations
// on the simulated mount and in demo mode.
#include "tests/guiding/harness/guide_harness.h"

#include <cmath>
#include <gtest/gtest.h>

#include "platform/sky/sky_settings.h"

namespace kov::test {
namespace {

TEST(GuideHarness, GuidingKeepsTheStarWhereUnguidedItWanders)
{
    // Six minutes: one and a half periods of the worm error, and a drift of
    // half a minute of arc.
    constexpr double kMinutes = 6;
    HarnessResult guided, unguided;
    double pe = 0;
    {
        GuideHarness h;
        h.useSetting(h.expectedBehaviour());
        pe = sky::SkySettings().peAmplitude;
        guided = h.run(kMinutes, true);
    }
    {
        GuideHarness h;
        unguided = h.run(kMinutes, false);
    }
    EXPECT_EQ(guided.found, guided.cycles); // the star never left the sub-frame
    EXPECT_GT(guided.moves, guided.cycles / 4);
    EXPECT_LT(guided.pointingArcsec.total, pe);
    EXPECT_LT(guided.pointingArcsec.total, unguided.pointingArcsec.total / 2);
    // Right ascension on its own, against three quarters of the worm error's
    // own RMS (a sine of that semi-amplitude): with the window's tolerance of
    // 4 px the dead band is about as wide as the worm error, so guiding leaves
    // some 0.8" of it, while a guider that corrected declination alone keeps
    // most of it (1.33" over these one and a half periods) and fails here,
    // though the bound on both axes passes.
    EXPECT_LT(guided.pointingArcsec.x, 0.75 * pe / std::sqrt(2.0));
    // What the guider measured, seeing and all.
    EXPECT_LT(guided.measuredArcsec.total, pe);
    EXPECT_LT(unguided.found, unguided.cycles); // unguided the star drifts out
}

TEST(GuideHarness, CalibrationRecoversSpeedsBacklashAndMirrors)
{
    struct Case {
        bool flipX, flipY;
        double guideRate, backlash; // arcseconds per second, arcseconds
    };
    // A known mount: its drift, worm error and seeing switched off, so what
    // is left to find is its speeds, its play and the picture's mirroring,
    // at a turned camera. (Seeing of 2 arcseconds costs the backlash about
    // half a second: it comes from the speed of a few steps times the whole
    // leg's time.)
    for (const Case c : {Case{false, false, 0, -1}, Case{true, false, 5.0, 8.0}, Case{false, true, 6.5, 3.0},
                         Case{true, true, 5.5, 10.0}}) {
        SCOPED_TRACE(testing::Message() << c.flipX << c.flipY << " " << c.guideRate << " " << c.backlash);
        HarnessOptions o;
        o.errors = sky::kDecBacklash | sky::kCameraAngle;
        o.flipX = c.flipX;
        o.flipY = c.flipY;
        o.guideRate = c.guideRate;
        o.decBacklash = c.backlash;
        GuideHarness h(o);
        const ScopeBehaviour e = h.expectedBehaviour();
        const auto got = h.calibrate();
        ASSERT_TRUE(got);
        for (const auto& [measured, expected] : {std::pair{got->vN, e.vN}, std::pair{got->vS, e.vS},
                                                 std::pair{got->vE, e.vE}, std::pair{got->vW, e.vW}})
            EXPECT_NEAR(measured, expected, 0.1 * expected);
        EXPECT_NEAR(got->backlashMs(), e.backlashMs(), 250);
        EXPECT_EQ(got->mirrorNS, e.mirrorNS);
        EXPECT_EQ(got->mirrorEW, e.mirrorEW);
    }
}

TEST(GuideHarness, CalibratedSettingGuidesTheMount)
{
    GuideHarness h;
    const auto calibrated = h.calibrate();
    ASSERT_TRUE(calibrated);
    // The play is found within a quarter on the default sky, seeing and drift and all.
    const int16_t play = h.expectedBehaviour().backlashMs();
    EXPECT_NEAR(calibrated->backlashMs(), play, play / 4);
    h.useSetting(*calibrated);
    const HarnessResult g = h.run(4, true);
    EXPECT_EQ(g.found, g.cycles);
    EXPECT_LT(g.pointingArcsec.total, sky::SkySettings().peAmplitude);
}

TEST(DemoGuiding, ConvergesAfterADemoCalibration)
{
    DemoGuideHarness demo;
    const auto calibrated = demo.calibrate();
    ASSERT_TRUE(calibrated);
    // The demo buttons: north moves the star down (+y), east to the left.
    EXPECT_TRUE(calibrated->mirrorNS);
    EXPECT_TRUE(calibrated->mirrorEW);
    EXPECT_NEAR(calibrated->vN, 5.6, 0.6);
    EXPECT_NEAR(calibrated->vS, 7.85, 0.8);
    EXPECT_NEAR(calibrated->vE, 3.2, 0.4);
    EXPECT_NEAR(calibrated->vW, 5.3, 0.6);
    demo.useSetting(*calibrated);

    demo.placeStar(9, -7);
    float x = 0, y = 0;
    ASSERT_TRUE(demo.cycle(x, y));
    EXPECT_GT(std::hypot(x, y), 8.0);
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(demo.cycle(x, y));
    // Within the dead band of one pixel, give or take demo mode's jitter of half a pixel.
    int inside = 0;
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(demo.cycle(x, y));
        inside += std::fabs(x) <= 1.5f && std::fabs(y) <= 1.5f;
    }
    EXPECT_GE(inside, 18);
}

} // namespace
} // namespace kov::test
