/*
 * Tests how power requests turn into logind calls, layer by layer. ScriptedBus replaces the bus
 * and shows the decisions of LogindPower alone; FakeLogind answers on a real session bus and shows
 * DBusLogind, then both together. Between them come the guard that refuses power actions under
 * test and the recording double. Calls are compared as ordered lists, so an extra, missing or
 * swapped call fails.
 */
#include <QDBusConnection>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/power/logind_power.h"
#include "platform/power/power.h"
#include "platform/program.h"
#include "tests/platform/power/fake_logind.h"

namespace kov {
namespace {

// Notes the logind calls and answers from its fields.
class ScriptedBus : public LogindBus {
public:
    std::optional<std::string> ownSessionPath() override
    {
        calls.push_back("session");
        return session;
    }
    bool terminateSession(const std::string& path) override
    {
        calls.push_back("terminate " + path);
        return true;
    }
    std::optional<std::vector<LogindInhibitor>> listInhibitors() override
    {
        calls.push_back("inhibitors");
        return inhibitors;
    }
    bool powerOff(bool interactive) override
    {
        calls.push_back(interactive ? "poweroff interactive" : "poweroff");
        return true;
    }
    std::optional<std::string> session = "/org/freedesktop/login1/session/_31";
    // An empty list means that nobody objects; std::nullopt means that there is no list to go by,
    // and the two lead to different outcomes.
    std::optional<std::vector<LogindInhibitor>> inhibitors = std::vector<LogindInhibitor>{};
    std::vector<std::string> calls;
};

// The first field is a list separated by colons. Of these three inhibitors only this one stops an
// unforced shut-down, as it has both "shutdown" and the mode "block".
const LogindInhibitor kBlockShutdown{"sleep:shutdown", "Brenner", "Brennt eine DVD", "block"};
const LogindInhibitor kDelayShutdown{"shutdown", "Editor", "Speichert", "delay"};
const LogindInhibitor kBlockSleep{"sleep:idle", "Player", "Spielt", "block"};

TEST(LogindPower, RequestsBecomeLogindCallsWithTheirForce)
{
    struct Case {
        PowerRequest request;
        std::vector<LogindInhibitor> inhibitors;
        bool passedOn;
        std::vector<std::string> calls;
    };
    // A log-off looks up the session and ends it. An unforced shut-down asks for the inhibitors
    // first and goes on unless one blocks it; in the fourth case the block is the second entry, so
    // the search must not end at the first. A forced power-off doesn't ask at all.
    const Case cases[] = {
        {{PowerAction::LogOff, false},
         {},
         true,
         {"session", "terminate /org/freedesktop/login1/session/_31"}},
        {{PowerAction::ShutDown, false}, {}, true, {"inhibitors", "poweroff"}},
        {{PowerAction::ShutDown, false}, {kDelayShutdown, kBlockSleep}, true, {"inhibitors", "poweroff"}},
        {{PowerAction::ShutDown, false}, {kBlockSleep, kBlockShutdown}, false, {"inhibitors"}},
        {{PowerAction::PowerOff, true}, {kBlockShutdown}, true, {"poweroff"}},
    };
    for (const auto& c : cases) {
        auto bus = std::make_shared<ScriptedBus>();
        bus->inhibitors = c.inhibitors;
        LogindPower power(bus);
        EXPECT_EQ(power.request(c.request), c.passedOn) << toString(c.request);
        EXPECT_EQ(bus->calls, c.calls) << toString(c.request);
    }
}

TEST(LogindPower, NoSessionOrNoInhibitorListMeansNothingHappens)
{
    auto bus = std::make_shared<ScriptedBus>();
    bus->session.reset();
    bus->inhibitors.reset();
    LogindPower power(bus);
    EXPECT_FALSE(power.request({PowerAction::LogOff, false}));
    EXPECT_FALSE(power.request({PowerAction::ShutDown, false}));
    // Both lookups are made, but no terminate or poweroff follows: without an answer the request
    // is refused, not passed on.
    EXPECT_EQ(bus->calls, (std::vector<std::string>{"session", "inhibitors"}));
}

TEST(PowerControl, TestsCanNeverReachTheRealLogind)
{
    // Has to be fatal: without the guard, the forced requests below could switch off the machine
    // that runs the tests.
    ASSERT_TRUE(powerRefusedUnderTest()) << "the test main sets KOV_TEST";
    ScopedProgram program;
    // The default control refuses.
    EXPECT_FALSE(powerControl().request({PowerAction::PowerOff, true}));
    // So does the real logind layer built by hand, without touching the bus.
    LogindPower real(std::make_shared<DBusLogind>());
    // Forced, so that no inhibitor can be the reason for the refusal.
    for (auto action : {PowerAction::LogOff, PowerAction::ShutDown, PowerAction::PowerOff})
        EXPECT_FALSE(real.request({action, true}));
    // Choosing the bus by hand doesn't get past the guard while the service is kLogindService; the
    // fake's service name, used on the same bus further down, is let through.
    DBusLogind onAnyBus(QDBusConnection::sessionBus(), kLogindService);
    EXPECT_FALSE(onAnyBus.powerOff(false));
    EXPECT_FALSE(onAnyBus.ownSessionPath());
}

TEST(PowerControl, RecordingDoubleNotesRequestsAndRestores)
{
    ScopedProgram program;
    PowerControl* before = &powerControl();
    {
        ScopedRecordingPower recording;
        EXPECT_TRUE(powerControl().request({PowerAction::ShutDown, false}));
        EXPECT_EQ(recording.power().requests(), (std::vector<PowerRequest>{{PowerAction::ShutDown, false}}));
    }
    EXPECT_EQ(&powerControl(), before);
}

TEST(DBusLogind, SpeaksLogindsInterfaceOverTheBus)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus (the test script runs the tests under dbus-run-session)";
    test::FakeLogind fake({{"shutdown:sleep", "Brenner", "DVD", "block", 1000, 42},
                           {"idle", "Player", "Film", "delay", 1000, 43}});
    ASSERT_TRUE(fake.started());
    DBusLogind bus(QDBusConnection::sessionBus(), test::FakeLogind::kService);

    EXPECT_EQ(bus.ownSessionPath(), "/org/freedesktop/login1/session/_31");
    EXPECT_TRUE(bus.terminateSession("/org/freedesktop/login1/session/_31"));
    const auto inhibitors = bus.listInhibitors();
    ASSERT_TRUE(inhibitors);
    ASSERT_EQ(inhibitors->size(), 2u);
    EXPECT_EQ((*inhibitors)[0].what, "shutdown:sleep");
    EXPECT_EQ((*inhibitors)[0].mode, "block");
    EXPECT_EQ((*inhibitors)[1].who, "Player");
    EXPECT_TRUE(bus.powerOff(false));
    EXPECT_EQ(fake.calls(), (std::vector<std::string>{"GetSessionByPID " + std::to_string(::getpid()),
                                                      "Terminate /org/freedesktop/login1/session/_31",
                                                      "ListInhibitors", "PowerOff false"}));

    // Through the whole layer: the unforced shut-down yields to the blocking program.
    LogindPower power(
        std::make_shared<DBusLogind>(QDBusConnection::sessionBus(), test::FakeLogind::kService));
    // "shutdown" is one item of "shutdown:sleep" and the mode is "block", so no PowerOff is sent
    // for this request.
    EXPECT_FALSE(power.request({PowerAction::ShutDown, false}));
    EXPECT_TRUE(power.request({PowerAction::PowerOff, true}));
    // Force skips the inhibitor list but does not make the call interactive, so the flag stays
    // false.
    EXPECT_EQ(fake.calls().back(), "PowerOff false");
}

} // namespace
} // namespace kov
