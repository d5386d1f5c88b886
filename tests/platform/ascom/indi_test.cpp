// The INDI driver against a real peer: Debian's indiserver with the telescope
// simulator on a free local port.
#include <gtest/gtest.h>

#include <QStandardPaths>
#include <cmath>

#include "platform/ascom/ascom_error.h"
#include "platform/ascom/indi_telescope.h"
#include "platform/program.h"
#include "platform/system/qt_event_pump.h"
#include "platform/system/system_clock.h"
#include "platform/testing/scoped_services.h"
#include "tests/platform/ascom/indi_server.h"

namespace kov::ascom {
namespace {

constexpr const char* kDevice = "Telescope Simulator";

using IndiTelescopeTest = test::IndiServerTest;

void waitWhile(Telescope& t, bool (Telescope::*state)(), int ms)
{
    Clock& c = clock();
    const uint32_t start = c.tickCount();
    while ((t.*state)() && c.tickCount() - start < static_cast<uint32_t>(ms)) {
        eventPump().processEvents();
        c.sleepMs(20);
    }
}

void pumpFor(int ms)
{
    Clock& c = clock();
    const uint32_t start = c.tickCount();
    while (c.tickCount() - start < static_cast<uint32_t>(ms)) {
        eventPump().processEvents();
        c.sleepMs(20);
    }
}

TEST_F(IndiTelescopeTest, DrivesTheSimulatorThroughTheTelescopeInterface)
{
    IndiTelescope scope({"127.0.0.1", port_, kDevice});
    EXPECT_FALSE(scope.Connected());
    scope.setConnected(true);
    ASSERT_TRUE(scope.Connected());
    EXPECT_TRUE(scope.CanSlew());
    EXPECT_TRUE(scope.CanSync());
    EXPECT_TRUE(scope.CanPark());
    EXPECT_TRUE(scope.CanPulseGuide());

    const double ra0 = scope.RightAscension();
    const double de0 = scope.Declination();
    EXPECT_TRUE(ra0 >= 0 && ra0 < 24);
    EXPECT_TRUE(de0 >= -90 && de0 <= 90);
    if (scope.AtPark())
        scope.Unpark();

    // Synchronous slew: returns when the mount has arrived.
    const double ra = std::fmod(scope.SiderealTime() + 1.0, 24.0), de = 30.0;
    scope.SlewToCoordinates(ra, de);
    EXPECT_FALSE(scope.Slewing());
    EXPECT_NEAR(scope.RightAscension(), ra, 0.02);
    EXPECT_NEAR(scope.Declination(), de, 0.2);

    // Sync moves the reported position without a slew.
    const double syncRa = std::fmod(ra + 0.1, 24.0);
    scope.SyncToCoordinates(syncRa, 31.0);
    EXPECT_NEAR(scope.RightAscension(), syncRa, 0.02);
    EXPECT_NEAR(scope.Declination(), 31.0, 0.2);

    // The hand controller's rate and move commands become the device's motion properties.
    scope.CommandBlind("RM");
    scope.CommandBlind("Mn");
    pumpFor(1500);
    scope.CommandBlind("Qn");
    pumpFor(500);
    const double moved = scope.Declination();
    EXPECT_GT(std::fabs(moved - 31.0), 0.05); // the simulator's sense of "north" follows its pier side
    pumpFor(1000);
    EXPECT_NEAR(scope.Declination(), moved, 0.01); // stopped
    EXPECT_THROW(scope.CommandBlind("GR"), AscomError);

    // Pulse guide north for 1 s, reported as running while it runs.
    scope.PulseGuide(GuideDirections::guideNorth, 1000);
    EXPECT_TRUE(scope.IsPulseGuiding());
    waitWhile(scope, &Telescope::IsPulseGuiding, 10000);
    EXPECT_FALSE(scope.IsPulseGuiding());

    // An asynchronous slew, then abort: the mount stops short of the target.
    scope.SlewToCoordinatesAsync(std::fmod(ra + 6.0, 24.0), -40.0);
    EXPECT_TRUE(scope.Slewing());
    scope.AbortSlew();
    waitWhile(scope, &Telescope::Slewing, 5000);
    EXPECT_FALSE(scope.Slewing());
    EXPECT_GT(scope.Declination(), -39.0);

    scope.Park();
    EXPECT_TRUE(scope.AtPark());
    EXPECT_THROW(scope.SlewToCoordinatesAsync(1.0, 1.0), AscomError);
    scope.Unpark();
    EXPECT_FALSE(scope.AtPark());

    scope.setConnected(false);
    EXPECT_FALSE(scope.Connected());
    EXPECT_THROW(scope.RightAscension(), AscomError);
}

TEST_F(IndiTelescopeTest, AnUnknownDeviceTimesOutWithAClearError)
{
    IndiTelescope scope({"127.0.0.1", port_, "No Such Mount"}, 1500);
    try {
        scope.setConnected(true);
        FAIL();
    } catch (const AscomError& e) {
        EXPECT_NE(e.description().find("No Such Mount"), std::string::npos) << e.description();
    }
    EXPECT_FALSE(scope.Connected());
}

} // namespace
} // namespace kov::ascom
