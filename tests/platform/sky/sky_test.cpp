// The sky's model: its time, the mount's motion as readers work it out, the
// mount errors and what the camera is shown.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "platform/sky/mount_errors.h"
#include "platform/sky/sky.h"
#include "tests/support/test_support.h"

namespace kov::sky {
namespace {

class SkyTest : public ::testing::Test {
protected:
    test::TempDir dir;
    Sky sky{(dir.path() / "sky").string()};
    void SetUp() override { sky.freeze(true); }
    void errorsOn(uint32_t bits)
    {
        SkySettings s = sky.settings();
        s.errors = bits;
        ASSERT_TRUE(sky.setSettings(s));
    }
};

TEST_F(SkyTest, FrozenTimeMovesOnlyWhenAdvancedAndRunsOnWhenThawed)
{
    EXPECT_TRUE(sky.frozen());
    EXPECT_DOUBLE_EQ(sky.now(), 0.0);
    sky.advance(12.5);
    sky.advance(-3); // time never runs back
    EXPECT_DOUBLE_EQ(sky.now(), 12.5);
    sky.freeze(false);
    const double t = sky.now();
    EXPECT_GE(t, 12.5);
    EXPECT_LT(t, 12.5 + 60);
    sky.advance(100);
    EXPECT_GE(sky.now(), t + 100);
}

TEST_F(SkyTest, ReadersWorkOutAMotionUntilItEnds)
{
    MountMotion m;
    m.ra = 23.9;
    m.de = 10;
    m.raRate = 0.01; // hours per second
    m.deRate = -0.5; // degrees per second
    m.duration = 20;
    sky.publishMount(m);
    sky.advance(10);
    MountMotion now = sky.mount();
    EXPECT_NEAR(now.ra, 0.0, 1e-9); // through 24 h
    EXPECT_NEAR(now.de, 5.0, 1e-9);
    EXPECT_NEAR(now.duration, 10.0, 1e-9);
    sky.advance(50);
    now = sky.mount();
    EXPECT_NEAR(now.ra, 0.1, 1e-9);
    EXPECT_NEAR(now.de, 0.0, 1e-9);
    EXPECT_EQ(now.deRate, 0.0);

    // A focuser stops at the end of its travel.
    sky.publishFocuser(100, -10);
    sky.advance(5);
    EXPECT_DOUBLE_EQ(sky.focuserPosition(), 50);
    sky.advance(60);
    EXPECT_DOUBLE_EQ(sky.focuserPosition(), 0);
}

TEST_F(SkyTest, MountErrorsFollowTheirModelsAndSwitchOffOneByOne)
{
    SkySettings s;
    const MountErrors e(s);
    // A sine of the worm period and the given amplitude.
    double lo = 1e9, hi = -1e9;
    for (int t = 0; t < 240; ++t) {
        EXPECT_NEAR(e.periodicError(t), e.periodicError(t + 240.0), 1e-9);
        lo = std::min(lo, e.periodicError(t));
        hi = std::max(hi, e.periodicError(t));
    }
    EXPECT_NEAR(hi, 2.0, 0.01);
    EXPECT_NEAR(lo, -2.0, 0.01);
    SkySettings other = s;
    other.seed = 2;
    EXPECT_NE(MountErrors(other).periodicError(0), e.periodicError(0)); // the phase comes from the seed
    EXPECT_DOUBLE_EQ(e.drift(120), 10.0);                               // 5 arcseconds a minute

    // Seeing: the same exposure gives the same shift.
    EXPECT_EQ(e.seeing(42, 3).east, e.seeing(42, 3).east);

    s.errors = 0;
    const MountErrors none(s);
    EXPECT_EQ(none.periodicError(60), 0.0);
    EXPECT_EQ(none.drift(60), 0.0);
    EXPECT_EQ(none.seeing(42, 0.1).east, 0.0);
    EXPECT_EQ(none.seeingBlur(3), 0.0);
}

// The seeing as the camera is shown it, over many exposures of one length:
// the field's shift spreads by the image motion's mean over the exposure
// (0.3 of the 2" FWHM per axis up to the coherence time of 0.2 s, then
// falling as 1 / sqrt(exposure / 0.2 s)), and what the motion leaves out
// blurs the stars, so that a long exposure shows the whole seeing FWHM.
TEST_F(SkyTest, SeeingShiftsTheFieldLessAndBlursTheStarsMoreTheLongerTheExposure)
{
    sky.attachMount(7);
    const SkySettings s = sky.settings();
    ASSERT_EQ(s.seeingFwhm, 2.0);
    errorsOn(kSeeing);
    constexpr double kFwhmPerSigma = 2.3548200450309493;
    const double wholeSigma = 2.0 / kFwhmPerSigma; // arcseconds
    struct Case {
        double exposure, spread; // seconds; arcseconds per axis
    };
    for (const Case c : {Case{0.05, 0.6}, Case{0.1, 0.6}, Case{1.0, 0.6 / std::sqrt(5.0)},
                         Case{3.0, 0.6 / std::sqrt(15.0)}, Case{30.0, 0.6 / std::sqrt(150.0)}}) {
        double ra = 0, de = 0;
        sky.fieldCentre(ra, de);
        double sum2 = 0;
        const int n = 4000;
        FieldView v;
        for (int k = 0; k < n; ++k) {
            v = sky.view(static_cast<uint64_t>(k), c.exposure);
            const double east = std::remainder(v.ra - ra * 15, 360.0) * 3600, north = (v.de - de) * 3600;
            sum2 += east * east + north * north;
        }
        EXPECT_NEAR(std::sqrt(sum2 / (2 * n)), c.spread, 0.04 * c.spread) << c.exposure << " s";
        // The star's blur holds the rest of the seeing.
        const double blur = std::sqrt(v.sigma * v.sigma - s.starSigma * s.starSigma) * s.plateScale;
        EXPECT_NEAR(blur * blur + c.spread * c.spread, wholeSigma * wholeSigma, 1e-9) << c.exposure << " s";
    }
    // A long exposure's star: the optics' image widened by the whole seeing FWHM.
    const double longSigma = sky.view(1, 3600).sigma;
    EXPECT_NEAR(longSigma, std::hypot(s.starSigma, wholeSigma / s.plateScale), 0.01);
    // Without the seeing, or without a mount, neither shift nor blur.
    errorsOn(0);
    EXPECT_DOUBLE_EQ(sky.view(1, 0.1).sigma, s.starSigma);
    errorsOn(kSeeing);
    sky.detachMount(7);
    EXPECT_DOUBLE_EQ(sky.view(1, 0.1).sigma, s.starSigma);
}

TEST_F(SkyTest, DeclinationPlayIsCrossedOnEveryReversal)
{
    // Load position after each driven move (arcseconds), play 5", last driven north.
    struct Step {
        double move, load;
    };
    double lag = -2.5, driven = 0;
    for (const Step st :
         {Step{10, 7.5}, Step{-3, 7.5}, Step{-4, 5.5}, Step{2, 5.5}, Step{6, 8.5}, Step{-5, 8.5}}) {
        lag = MountErrors::play(lag, st.move, 5);
        driven += st.move;
        EXPECT_NEAR(driven + lag, st.load, 1e-12) << st.move;
    }
}

TEST_F(SkyTest, TheCameraSeesMountErrorsOnlyWhileAMountIsConnected)
{
    errorsOn(kPeriodicError | kDecDrift | kDecBacklash);
    sky.advance(100);
    const FieldView fixed = sky.view(1, 1.0);
    sky.advance(100);
    EXPECT_DOUBLE_EQ(sky.view(2, 1.0).ra, fixed.ra);
    EXPECT_DOUBLE_EQ(sky.view(2, 1.0).de, fixed.de);

    sky.attachMount(7);
    EXPECT_TRUE(sky.mountAttached());
    const MountErrors e(sky.settings());
    sky.advance(90); // the errors count from the connection
    FieldView v = sky.view(3, 1.0);
    EXPECT_NEAR(std::remainder(v.ra, 360.0) * 3600, e.periodicError(90), 1e-6);
    EXPECT_NEAR(v.de * 3600, e.drift(90) - 2.5, 1e-6); // the load trails by half the play

    // A guide pulse south first crosses the play.
    MountMotion m;
    m.de = -4.0 / 3600;
    sky.publishMount(m);
    v = sky.view(3, 1.0);
    EXPECT_NEAR(v.de * 3600, e.drift(90) - 2.5, 1e-6);

    sky.detachMount(8); // not this mount's token
    EXPECT_TRUE(sky.mountAttached());
    sky.detachMount(7);
    EXPECT_FALSE(sky.mountAttached());
    EXPECT_NEAR(sky.view(3, 1.0).de * 3600, -4.0, 1e-6);
}

TEST_F(SkyTest, ACometMovesAtItsRateAndShowsOnTheChip)
{
    errorsOn(0);
    MountMotion m;
    m.ra = 6;
    m.de = 60;
    sky.publishMount(m);
    Comet c;
    c.ra = 6;
    c.de = 60;
    c.raRate = 30; // arcseconds per minute on the sky, east
    c.deRate = -12;
    sky.placeComet(c);
    sky.advance(120);
    Comet now;
    ASSERT_TRUE(sky.comet(now));
    EXPECT_NEAR(now.de * 3600, 60 * 3600 - 24, 1e-6);
    // 60 arcseconds east at DE 60 are 120 arcseconds of right ascension.
    EXPECT_NEAR((now.ra - 6) * 15 * 3600, 60 / std::cos(now.de * 3.14159265358979323846 / 180), 1e-6);

    // On the chip (camera angle off): east to smaller x, north to smaller y.
    const ChipArea chip{100, 100, 0, 0, 200, 200};
    std::vector<FieldStar> stars;
    FieldView v = sky.view(0, 1.0);
    v.density = 0; // only the comet
    starsInField(v, chip, stars);
    // A sharp nucleus and a wide coma on one centre, sharing the comet's light.
    ASSERT_EQ(stars.size(), 2u);
    const SkySettings s = sky.settings();
    for (const FieldStar& st : stars) {
        // (the projection bends a path 60 arcseconds off the centre by a hundredth of a pixel)
        EXPECT_NEAR(st.x, 100 - 60 / s.plateScale, 0.05);
        EXPECT_NEAR(st.y, 100 + 24 / s.plateScale, 0.05);
    }
    EXPECT_FLOAT_EQ(stars[0].flux + stars[1].flux, static_cast<float>(c.flux));
    EXPECT_FLOAT_EQ(stars[0].sigma, static_cast<float>(v.sigma));
    EXPECT_GT(stars[1].sigma, 5 * v.sigma);
    // The coma reaches into an area the nucleus does not.
    starsInField(v, ChipArea{100, 100, 0, 150, 20, 170}, stars);
    ASSERT_EQ(stars.size(), 2u);

    sky.removeComet();
    EXPECT_FALSE(sky.comet(now));
    starsInField(sky.view(0, 1.0), chip, stars);
    for (const FieldStar& st : stars)
        EXPECT_GT(std::hypot(st.x - (100 - 60 / s.plateScale), st.y - (100 + 24 / s.plateScale)), 0.5);
    c.flux = 0; // no light: no comet
    sky.placeComet(c);
    EXPECT_FALSE(sky.comet(now));
}

TEST_F(SkyTest, WatchedWhileTheCameraThatLookedLastRuns)
{
    EXPECT_FALSE(sky.watched()); // a fresh sky
    sky.view(0, 1.0);
    EXPECT_TRUE(sky.watched());
    Sky other{sky.path()};
    EXPECT_TRUE(other.watched()); // whoever opens the record learns it

    // The process that looked last has ended (no process has the largest
    // number the system gives).
    int pidMax = 0;
    std::ifstream("/proc/sys/kernel/pid_max") >> pidMax;
    ASSERT_GT(pidMax, 1);
    RecordFile file{sky.path()};
    file.transact([&](SkyRecord& r) {
        r.viewer = pidMax;
        return true;
    });
    EXPECT_FALSE(other.watched());
}

TEST_F(SkyTest, FocusWidensTheStarsWithTheDistanceFromBestFocus)
{
    const SkySettings s = sky.settings();
    EXPECT_DOUBLE_EQ(sky.view(0, 1.0).sigma, s.starSigma); // a fresh sky is in focus
    for (double steps : {-300.0, 150.0}) {
        sky.publishFocuser(s.bestFocus + steps, 0);
        EXPECT_NEAR(sky.view(0, 1.0).sigma, std::hypot(s.starSigma, s.blurPerStep * steps), 1e-9);
    }
    errorsOn(kAllErrors & ~kCameraAngle);
    EXPECT_EQ(sky.view(0, 1.0).angle, 0.0);
}

} // namespace
} // namespace kov::sky
