// A telescope served on the session bus and driven through another
// program's view of it: the members arrive with their arguments, errors keep
// their numbers, and creating it by a ProgID nobody serves fails as an
// uninstalled driver does.
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/ascom/ascom_error.h"
#include "platform/ascom/bus_telescope.h"
#include "platform/ascom/driver_factory.h"
#include "platform/ascom/sim_telescope.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/platform/bus/bus_test_util.h"

namespace kov::ascom {
namespace {

TEST(BusTelescopeTest, ADriverOnTheBusPassesMembersAndErrorsThrough)
{
    if (!test::sessionBusAvailable())
        GTEST_SKIP() << "no session bus (run the tests under dbus-run-session)";
    ScopedProgram program;
    ScopedServices services;
    SimTelescope sim;
    const std::string name = "KovTest" + std::to_string(getpid()) + ".Telescope";
    bus::BusObject served(name, telescopeInterface([&](const std::string&) -> Telescope& { return sim; }));
    ASSERT_TRUE(served.claim());

    std::shared_ptr<Telescope> t = createTelescope(name);
    ASSERT_TRUE(dynamic_cast<BusTelescope*>(t.get()));
    try {
        t->RightAscension();
        FAIL();
    } catch (const KovError& e) {
        EXPECT_EQ(e.number(), code::NotConnected);
    }
    t->setConnected(true);
    EXPECT_TRUE(sim.Connected());
    EXPECT_EQ(t->Name(), "Simulator");
    EXPECT_TRUE(t->CanPulseGuide());
    sim.clearLog();
    t->PulseGuide(GuideDirections::guideEast, 500);
    t->SlewToCoordinatesAsync(3.5, 20.0);
    t->setTargetDeclination(12.25);
    EXPECT_EQ(sim.log(), (std::vector<std::string>{"PulseGuide 2 500", "SlewToCoordinatesAsync",
                                                   "setTargetDeclination"}));
    EXPECT_DOUBLE_EQ(t->TargetDeclination(), 12.25);
    EXPECT_EQ(t->AlignmentMode(), sim.AlignmentMode());
    try {
        t->SlewToCoordinates(25.0, 0.0);
        FAIL();
    } catch (const KovError& e) {
        EXPECT_EQ(e.number(), code::InvalidValue);
    }

    try {
        createTelescope("KovTest" + std::to_string(getpid()) + ".Nobody");
        FAIL();
    } catch (const KovError& e) {
        EXPECT_EQ(e.number(), code::CannotCreate);
    }
}

} // namespace
} // namespace kov::ascom
