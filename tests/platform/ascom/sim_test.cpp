#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/ascom/ascom_error.h"
#include "platform/ascom/lx200_sim.h"
#include "platform/ascom/sim_telescope.h"
#include "platform/hours.h"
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

TEST_F(SimTelescopeTest, RaSlewsTakeTheShorterArcAndArriveExactly)
{
    struct SlewCase {
        double from, to;
        double arcHours; // signed: east positive
    };
    sky::Sky& sky = scope.sky();
    sky.freeze(true); // the sky's time then moves only with the test clock
    for (const SlewCase c :
         {SlewCase{23.5, 0.5, 1.0}, {0.5, 23.5, -1.0}, {11.0, 13.0, 2.0}, {1.0, 13.5, -11.5}}) {
        SCOPED_TRACE(testing::Message() << c.from << " h -> " << c.to << " h");
        scope.SyncToCoordinates(c.from, 20.0);
        scope.SlewToCoordinatesAsync(c.to, 20.0);
        const double seconds = std::fabs(c.arcHours) * 15.0 / 8.0;
        int elapsedMs = 0;
        for (int i = 1; i < 8; ++i) {
            const int stepMs = static_cast<int>(seconds * 1000.0 * i / 8) - elapsedMs;
            services.clock().advanceMs(stepMs);
            sky.advance(stepMs / 1000.0);
            elapsedMs += stepMs;
            ASSERT_TRUE(scope.Slewing());
            const double ra = scope.RightAscension();
            ASSERT_GE(ra, 0.0);
            ASSERT_LT(ra, 24.0);
            // Measured from the start along the arc: the slew is that far along its time.
            EXPECT_NEAR(raDifferenceHours(c.from, ra), c.arcHours * elapsedMs / 1000.0 / seconds, 1e-9);
            // The emulated camera sees the mount on the same arc.
            const sky::MountMotion m = sky.mount();
            EXPECT_NEAR(raDifferenceHours(m.ra + m.syncRa, ra), 0.0, 1e-9);
        }
        const int restMs = static_cast<int>(std::ceil(seconds * 1000.0)) - elapsedMs;
        services.clock().advanceMs(restMs);
        sky.advance(restMs / 1000.0);
        EXPECT_FALSE(scope.Slewing());
        EXPECT_EQ(scope.RightAscension(), c.to);
        const sky::MountMotion m = sky.mount();
        EXPECT_NEAR(raDifferenceHours(m.ra + m.syncRa, c.to), 0.0, 1e-9);
    }
}

TEST_F(SimTelescopeTest, AStepWestFromZeroHoursReadsBelow24Hours)
{
    // So small that 24 h minus it rounds to 24 h, which no driver call would take back.
    scope.SyncToCoordinates(0.0, 10.0);
    scope.setGuideRate(1e-9);
    scope.PulseGuide(GuideDirections::guideWest, 1);
    const double ra = scope.RightAscension();
    EXPECT_GE(ra, 0.0);
    EXPECT_LT(ra, 24.0);
    EXPECT_NO_THROW(scope.SlewToCoordinatesAsync(ra, 10.0));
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

// The sidereal time runs 366.2422 / 365.2422 times as fast as the clock.
constexpr double kSiderealArcsecPerSecond = 15.0 * 1.00273790935;

// Both simulated mounts, parked, stand as a real mount does: no tracking, and
// every move refused with the parked error until Unpark or a new connection.
TEST(SimulatedMountPark, StopsTrackingAndRefusesEveryMoveUntilUnparkedOrReconnected)
{
    ScopedProgram program;
    ScopedServices services;
    const auto refusesWhileParked = [](const std::function<void()>& move) {
        try {
            move();
        } catch (const AscomError& e) {
            return e.number() == code::InvalidWhileParked;
        }
        return false;
    };
    SimTelescope sim;
    Lx200Sim lx;
    for (SimTelescope* scope : {&sim, static_cast<SimTelescope*>(&lx)}) {
        SCOPED_TRACE(scope->Name());
        scope->setConnected(true);
        EXPECT_TRUE(scope->Tracking());
        scope->Park();
        EXPECT_FALSE(scope->Tracking());
        const double ra = scope->RightAscension(), de = scope->Declination();
        std::vector<std::function<void()>> moves = {
            [&] { scope->PulseGuide(GuideDirections::guideNorth, 500); },
            [&] { scope->SlewToCoordinates(1, 1); }, [&] { scope->SlewToCoordinatesAsync(1, 1); },
            [&] { scope->SyncToCoordinates(1, 1); }, [&] { scope->setTracking(true); }};
        if (scope == &lx) {
            moves.push_back([&] { lx.CommandBlind("Mn"); });
            moves.push_back([&] { lx.CommandBlind("Mw"); });
        }
        for (size_t i = 0; i < moves.size(); ++i)
            EXPECT_TRUE(refusesWhileParked(moves[i])) << "move " << i;
        if (scope == &lx) {
            EXPECT_NO_THROW(lx.CommandBlind("Qn")); // stopping is no move
        }
        // Standing still, it sees the sky turn: the right ascension follows the sidereal time.
        services.clock().advanceMs(5000);
        EXPECT_DOUBLE_EQ(scope->Declination(), de);
        EXPECT_NEAR(std::remainder(scope->RightAscension() - ra, 24.0) * 15 * 3600,
                    5 * kSiderealArcsecPerSecond, 1e-6);
        EXPECT_FALSE(scope->Slewing());

        scope->Unpark();
        EXPECT_TRUE(scope->Tracking());
        EXPECT_NO_THROW(scope->PulseGuide(GuideDirections::guideNorth, 500));
        scope->Park();
        scope->setConnected(false);
        scope->setConnected(true);
        EXPECT_FALSE(scope->AtPark());
        EXPECT_TRUE(scope->Tracking());
        EXPECT_NO_THROW(scope->SlewToCoordinatesAsync(1, 1));
        scope->setConnected(false);
    }
}

// Tracking holds the right ascension; switched off, the mount stands while
// the sky turns through it, as far as the sky's record tells the camera too.
TEST_F(SimTelescopeTest, WithoutTrackingTheRightAscensionFollowsTheSiderealTime)
{
    scope.sky().freeze(true); // the sky's time then moves only as the test moves it
    scope.SlewToCoordinates(3.0, 40.0);
    auto pointing = [&] { return scope.sky().mount().ra; };
    services.clock().advanceMs(10000);
    scope.sky().advance(10);
    EXPECT_DOUBLE_EQ(scope.RightAscension(), 3.0);
    const double skyRa = pointing();

    scope.setTracking(false);
    services.clock().advanceMs(10000);
    scope.sky().advance(10);
    const double turned = 10 * kSiderealArcsecPerSecond / 15 / 3600; // hours
    EXPECT_NEAR(scope.RightAscension(), 3.0 + turned, 1e-9);
    EXPECT_NEAR(pointing(), skyRa + turned, 1e-9);
    EXPECT_DOUBLE_EQ(scope.Declination(), 40.0);

    scope.setTracking(true);
    services.clock().advanceMs(10000);
    scope.sky().advance(10);
    EXPECT_NEAR(scope.RightAscension(), 3.0 + turned, 1e-9);
    EXPECT_NEAR(pointing(), skyRa + turned, 1e-9);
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
