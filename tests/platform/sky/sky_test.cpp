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

    // Seeing: the same exposure key gives the same shift; the spread gives the FWHM.
    EXPECT_EQ(e.seeing(42).east, e.seeing(42).east);
    double sum2 = 0;
    const int n = 4000;
    for (int k = 0; k < n; ++k)
        sum2 += e.seeing(k).east * e.seeing(k).east + e.seeing(k).north * e.seeing(k).north;
    EXPECT_NEAR(std::sqrt(sum2 / (2 * n)) * 2.3548, 2.0, 0.1);

    s.errors = 0;
    const MountErrors none(s);
    EXPECT_EQ(none.periodicError(60), 0.0);
    EXPECT_EQ(none.drift(60), 0.0);
    EXPECT_EQ(none.seeing(42).east, 0.0);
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
    const FieldView fixed = sky.view(1);
    sky.advance(100);
    EXPECT_DOUBLE_EQ(sky.view(2).ra, fixed.ra);
    EXPECT_DOUBLE_EQ(sky.view(2).de, fixed.de);

    sky.attachMount(7);
    EXPECT_TRUE(sky.mountAttached());
    const MountErrors e(sky.settings());
    sky.advance(90); // the errors count from the connection
    FieldView v = sky.view(3);
    EXPECT_NEAR(std::remainder(v.ra, 360.0) * 3600, e.periodicError(90), 1e-6);
    EXPECT_NEAR(v.de * 3600, e.drift(90) - 2.5, 1e-6); // the load trails by half the play

    // A guide pulse south first crosses the play.
    MountMotion m;
    m.de = -4.0 / 3600;
    sky.publishMount(m);
    v = sky.view(3);
    EXPECT_NEAR(v.de * 3600, e.drift(90) - 2.5, 1e-6);

    sky.detachMount(8); // not this mount's token
    EXPECT_TRUE(sky.mountAttached());
    sky.detachMount(7);
    EXPECT_FALSE(sky.mountAttached());
    EXPECT_NEAR(sky.view(3).de * 3600, -4.0, 1e-6);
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
    FieldView v = sky.view(0);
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
    starsInField(sky.view(0), chip, stars);
    for (const FieldStar& st : stars)
        EXPECT_GT(std::hypot(st.x - (100 - 60 / s.plateScale), st.y - (100 + 24 / s.plateScale)), 0.5);
    c.flux = 0; // no light: no comet
    sky.placeComet(c);
    EXPECT_FALSE(sky.comet(now));
}

TEST_F(SkyTest, WatchedWhileTheCameraThatLookedLastRuns)
{
    EXPECT_FALSE(sky.watched()); // a fresh sky
    sky.view(0);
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
    EXPECT_DOUBLE_EQ(sky.view(0).sigma, s.starSigma); // a fresh sky is in focus
    for (double steps : {-300.0, 150.0}) {
        sky.publishFocuser(s.bestFocus + steps, 0);
        EXPECT_NEAR(sky.view(0).sigma, std::hypot(s.starSigma, s.blurPerStep * steps), 1e-9);
    }
    errorsOn(kAllErrors & ~kCameraAngle);
    EXPECT_EQ(sky.view(0).angle, 0.0);
}

} // namespace
} // namespace kov::sky
