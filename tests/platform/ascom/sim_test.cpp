#include <gtest/gtest.h>

#include "platform/ascom/ascom_error.h"
#include "platform/ascom/sim_telescope.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"

namespace kov::ascom {
namespace {

class SimTelescopeTest : public ::testing::Test {
protected:
    ScopedProgram program;
    ScopedServices services;
    SimTelescope scope;
    void SetUp() override { scope.setConnected(true); }
};

TEST_F(SimTelescopeTest, RefusesPositionWhileNotConnected)
{
    scope.setConnected(false);
    EXPECT_FALSE(scope.Connected());
    try {
        scope.RightAscension();
        FAIL();
    } catch (const AscomError& e) {
        EXPECT_EQ(e.number(), code::NotConnected);
    }
}

TEST_F(SimTelescopeTest, AsyncSlewEndsAfterTheTimeOfTheLongerAxis)
{
    scope.SlewToCoordinatesAsync(2.0, 40.0); // 30 deg in RA, 40 deg in DE at 8 deg/s: 5 s
    EXPECT_TRUE(scope.Slewing());
    services.clock().advanceMs(2500);
    EXPECT_TRUE(scope.Slewing());
    EXPECT_NEAR(scope.Declination(), 20.0, 1e-9);
    services.clock().advanceMs(2500);
    EXPECT_FALSE(scope.Slewing());
    EXPECT_DOUBLE_EQ(scope.RightAscension(), 2.0);
    EXPECT_DOUBLE_EQ(scope.Declination(), 40.0);
}

TEST_F(SimTelescopeTest, SyncSlewWaitsProcessingEventsAndCanBeAbortedFromThem)
{
    scope.SlewToCoordinates(1.0, 8.0);
    EXPECT_FALSE(scope.Slewing());
    EXPECT_GT(services.pump().calls(), 0);
    EXPECT_EQ(services.clock().sleptMs(), 1900); // 15 deg in RA at 8 deg/s, in 50 ms steps

    // An abort arriving during the wait (a click on Stop) ends the synchronous slew there.
    services.pump().onProcessEvents([&] {
        if (services.clock().sleptMs() >= 2900)
            scope.AbortSlew(); // 1 s into the slew
    });
    scope.SlewToCoordinates(1.0, 80.0);
    EXPECT_NEAR(scope.Declination(), 8.0 + 8.0, 1e-9);
}

TEST_F(SimTelescopeTest, RefusesCoordinatesOutOfRange)
{
    for (auto [ra, de] : {std::pair{24.0, 0.0}, {-0.1, 0.0}, {1.0, 90.5}, {1.0, -91.0}}) {
        try {
            scope.SlewToCoordinatesAsync(ra, de);
            ADD_FAILURE() << ra << " " << de;
        } catch (const AscomError& e) {
            EXPECT_EQ(e.number(), code::InvalidValue);
        }
    }
}

TEST_F(SimTelescopeTest, PulseGuideMovesByTheGuideRateAndReportsItsDuration)
{
    scope.SyncToCoordinates(6.0, 10.0);
    scope.PulseGuide(GuideDirections::guideNorth, 2000);
    EXPECT_TRUE(scope.IsPulseGuiding());
    EXPECT_NEAR(scope.Declination(), 10.0 + 15.041 / 3600.0, 1e-9); // half sidereal rate, 2 s
    services.clock().advanceMs(2000);
    EXPECT_FALSE(scope.IsPulseGuiding());
    scope.PulseGuide(GuideDirections::guideWest, 2000);
    EXPECT_NEAR(scope.RightAscension(), 6.0 - 15.041 / 3600.0 / 15.0, 1e-9);
}

TEST_F(SimTelescopeTest, PulsesRunAtTheSkysSettableGuideRate)
{
    scope.SyncToCoordinates(6.0, 10.0);
    scope.setGuideRate(15.0);
    EXPECT_DOUBLE_EQ(scope.sky().settings().guideRate, 15.0);
    scope.PulseGuide(GuideDirections::guideSouth, 2000);
    EXPECT_NEAR(scope.Declination(), 10.0 - 30.0 / 3600, 1e-9);
    EXPECT_THROW(scope.setGuideRate(-1.0), AscomError);
}

TEST_F(SimTelescopeTest, TheSkyShowsWhereTheMountPointsAndSyncsOnlyChangeWhatItReports)
{
    sky::Sky& sky = scope.sky();
    EXPECT_TRUE(sky.mountAttached());
    scope.SyncToCoordinates(6.0, 10.0);
    EXPECT_DOUBLE_EQ(sky.mount().ra, 0.0);
    EXPECT_DOUBLE_EQ(sky.mount().de, 0.0);
    scope.SlewToCoordinates(7.0, 12.0);
    EXPECT_NEAR(sky.mount().ra, 1.0, 1e-9);
    EXPECT_NEAR(sky.mount().de, 2.0, 1e-9);

    // Another driver connecting later finds the mount as this one left it.
    scope.setConnected(false);
    EXPECT_FALSE(sky.mountAttached());
    SimTelescope next;
    next.setConnected(true);
    EXPECT_NEAR(next.RightAscension(), 7.0, 1e-9);
    EXPECT_NEAR(next.Declination(), 12.0, 1e-9);
    EXPECT_TRUE(sky.mountAttached());
}

TEST_F(SimTelescopeTest, ParkSlewsToTheParkPositionAndBlocksSlewsUntilUnparked)
{
    scope.Park();
    EXPECT_TRUE(scope.AtPark());
    EXPECT_NEAR(scope.Declination(), 50.0 - 90.0 + 10.0, 1e-9);
    EXPECT_THROW(scope.SlewToCoordinatesAsync(1, 1), AscomError);
    scope.Unpark();
    EXPECT_NO_THROW(scope.SlewToCoordinatesAsync(1, 1));
}

TEST_F(SimTelescopeTest, SiderealTimeFollowsTheClock)
{
    // 2024-01-15 12:00 UTC: Greenwich mean sidereal time 19h 37m 46.7s (IAU 1982).
    const double gmst = 19.0 + 37.0 / 60 + 46.7 / 3600;
    scope.setSiteLongitude(0.0);
    EXPECT_NEAR(scope.SiderealTime(), gmst, 2.0 / 3600);
    scope.setSiteLongitude(15.0);
    EXPECT_NEAR(scope.SiderealTime(), gmst + 1.0, 2.0 / 3600);
}

TEST_F(SimTelescopeTest, MissingCapabilitiesAreNotImplemented)
{
    SimOptions o;
    o.canSlew = false;
    o.canPulseGuide = false;
    SimTelescope limited(o);
    limited.setConnected(true);
    for (auto call : {+[](SimTelescope& s) { s.SlewToCoordinates(1, 1); },
                      +[](SimTelescope& s) { s.PulseGuide(GuideDirections::guideEast, 10); },
                      +[](SimTelescope& s) { s.CommandBlind("GR"); }}) {
        try {
            call(limited);
            ADD_FAILURE();
        } catch (const AscomError& e) {
            EXPECT_EQ(e.number(), code::NotImplemented);
            EXPECT_NE(e.description().find("is not implemented by this telescope driver object."),
                      std::string::npos);
        }
    }
}

} // namespace
} // namespace kov::ascom
