// The copy's automation classes on the session bus: a name another copy
// holds is traced and left, the copy started for a client ends by itself, and
// the activation files name the program with -Embedding.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <unistd.h>

#include "app/automation/automation.h"
#include "core/entry/trace.h"
#include "platform/bus/bus_proxy.h"
#include "platform/bus/bus_server.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/platform/bus/bus_test_util.h"

namespace kov::test {
namespace {

class Automation : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!sessionBusAvailable())
            GTEST_SKIP() << "no session bus (run the tests under dbus-run-session)";
        services.setProgramTitle(title);
        services.setProgramDir(home.str());
        traceState().Protocols = home.str() + "/";
        traceState().TraceMode = true;
    }
    ScopedProgram program;
    ScopedServices services;
    TempDir home;
    std::string title = "KovTest" + std::to_string(getpid());
};

TEST_F(Automation, ANameAnotherCopyHoldsIsTracedAndTheCopyRunsOnWithoutIt)
{
    bus::BusObject other(title + ".ExtControl", bus::Interface{});
    ASSERT_TRUE(other.claim());
    AutomationServer server;
    EXPECT_EQ(server.served(), std::vector<std::string>{title + ".Telescope"});
    EXPECT_NE(readFile(currentTraceFilePath())
                  .find("der Name " + title + ".ExtControl gehört schon einem anderen Programm"),
              std::string::npos);
}

TEST_F(Automation, ACopyStartedForAClientThatNeverCallsEndsByItself)
{
    constexpr int kWaitMs = 300;
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(refuseAutomationStart(kWaitMs), 0);
    EXPECT_LT(t.elapsed(), 10 * kWaitMs);               // it waited for no call beyond its time
    EXPECT_FALSE(bus::hasOwner(title + ".ExtControl")); // the names are free again
}

TEST_F(Automation, TheActivationFilesStartTheProgramWithEmbedding)
{
    ScopedEnv dataHome("XDG_DATA_HOME", (home / "share").string());
    registerAutomationActivation("/opt/it's here/kvguide");
    const auto folder = home / "share" / "dbus-1" / "services";
    EXPECT_EQ(activationFolder(), folder.string());
    EXPECT_EQ(readFile(folder / (title + ".ExtControl.service")),
              "[D-BUS Service]\nName=" + title +
                  ".ExtControl\nExec='/opt/it'\\''s here/kvguide' -Embedding\n");
    EXPECT_EQ(readFile(folder / (title + ".Telescope.service")),
              "[D-BUS Service]\nName=" + title +
                  ".Telescope\nExec='/opt/it'\\''s here/kvguide' -Embedding\n");
}

} // namespace
} // namespace kov::test
