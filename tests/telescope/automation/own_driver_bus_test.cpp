// An outside client (gdbus) drives the hand box's simulated telescope through
// the program's telescope class on the session bus: a slew, a pulse, the
// refused park, and the two states without a usable telescope.
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/bus/bus_server.h"
#include "telescope/automation/own_driver_bus.h"
#include "telescope/automation/telescope_driver.h"
#include "tests/platform/bus/bus_test_util.h"
#include "tests/telescope/command/scope_fixture.h"

namespace kov::test {
namespace {

class TelescopeOnTheBus : public ScopeTest {
protected:
    void SetUp() override
    {
        if (!sessionBusAvailable())
            GTEST_SKIP() << "no session bus (run the tests under dbus-run-session)";
        services.setProgramTitle(title_);
        served_ = std::make_unique<bus::BusObject>(ownDriverProgId(), ownDriverInterface());
        ASSERT_TRUE(served_->claim());
    }

    // gdbus call on the class; the telescope interface's members are named after the ProgID.
    ClientResult call(const std::string& member, const std::vector<std::string>& args = {})
    {
        return gdbusCall(name(), name() + "." + member, args);
    }
    ClientResult get(const std::string& property)
    {
        return gdbusCall(name(), "org.freedesktop.DBus.Properties.Get", {name(), property});
    }
    std::string name() const { return title_ + ".Telescope"; }

    TempDir home_;
    ScopedEnv kovaloHome_{"KOVALO_HOME", home_.str()};
    std::string title_ = "KovTest" + std::to_string(getpid());
    std::unique_ptr<bus::BusObject> served_;
};

TEST_F(TelescopeOnTheBus, AClientSlewsAndGuidesTheSimulatedTelescope)
{
    auto sim = open();
    auto r = call("SlewToCoordinates", {"5.5", "30"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_DOUBLE_EQ(sim->peekRA(), 5.5);
    EXPECT_DOUBLE_EQ(sim->peekDE(), 30.0);
    EXPECT_DOUBLE_EQ(scopeState().ScopeRAHours, 5.5); // the program's target followed the client
    EXPECT_EQ(get("RightAscension").out, "(<5.5>,)\n");
    EXPECT_EQ(get("Name").out, "(<'" + title_ + "Scope'>,)\n");

    sim->clearLog();
    r = call("PulseGuide", {"2", "500"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(actions(*sim), (std::vector<std::string>{"PulseGuide 2 500"}));

    r = call("Park");
    EXPECT_NE(r.err.find("Kovex.Error.E2147746816"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Method Park() is not implemented by this telescope driver object."),
              std::string::npos);
    EXPECT_TRUE(messages().empty());
}

TEST_F(TelescopeOnTheBus, WithoutAUsableTelescopeTheClientHearsWhy)
{
    // Hand box closed: the class is created, every telescope member answers "not connected".
    auto r = get("Connected");
    EXPECT_EQ(r.out, "(<false>,)\n") << r.err;
    r = call("SlewToCoordinates", {"1", "2"});
    EXPECT_NE(r.err.find("Kovex.Error.E2147746818"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("The scope is not connected."), std::string::npos);

    // Hand box open, its telescope not connected: a new client's creation is refused.
    auto sim = open();
    sim->setConnected(false);
    HandBoxWriter::setConnected(false);
    r = get("Connected");
    EXPECT_NE(r.err.find("Kovex.Error.E425"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Invalid object use: " + title_ + " ist nicht mit einem ASCOM-Teleskop verbunden."),
              std::string::npos);
}

} // namespace
} // namespace kov::test
