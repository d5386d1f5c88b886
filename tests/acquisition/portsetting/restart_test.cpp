/*
 * Drives the restart that follows a camera model change, with the launcher and main window
 * replaced by recorders. An accepted dialog leaves DialogOK set, then restartAfterModelChange
 * closes the main window through its link and launches the program with the filtered command line.
 * A missing link or a refused close ends it before any launch.
 */
#include "acquisition/portsetting/restart.h"
#include "core/entry/command_line.h"
#include "platform/system/single_instance.h"
#include "tests/acquisition/portsetting/portsetting_fixture.h"

namespace kov::test {
namespace {

using Restart = PortSettingTest;

TEST_F(Restart, AnAcceptedModelChangeClosesTheMainWindowAndStartsTheProgramAgain)
{
    selectCamType(22);
    int closes = 0;
    portSettingLinks().closeMainWindow = [&] {
        ++closes;
        return true;
    };
    // The lower-case /k23 must be dropped too, and the path with a space must stay one argument.
    commandLine() = parseCommandLine({"/T", "/k23", "/C", "other.ini", "/data/m 42.fit"});
    FrmPortSetting d;
    child<QComboBox>(d, "cboKamera")->setCurrentIndex(0);
    // The answer is queued before the click, because the question comes up while the click is
    // handled.
    services.ui().expectMsgBox(MsgResult::Yes);
    click(d, "cmdEnd");
    ASSERT_TRUE(dialogState().DialogOK);
    ASSERT_TRUE(restartAfterModelChange());
    EXPECT_EQ(closes, 1);
    ASSERT_EQ(services.launcher().launches().size(), 1u);
    const auto& launch = services.launcher().launches()[0];
    EXPECT_TRUE(launch.program.starts_with("/"));
    // The model switch would override the new choice; everything else is kept, each argument whole.
    EXPECT_EQ(launch.arguments, (std::vector<std::string>{"/T", "/C", "other.ini", "/data/m 42.fit"}));
}

TEST_F(Restart, TheNewCopyFindsNoOtherCopyRunning)
{
    auto self = std::make_shared<LockFileInstance>(home.str(), "KovexRestart");
    ASSERT_FALSE(self->anotherCopyRuns()); // this copy holds the claim
    kov::services().instance = self;
    portSettingLinks().closeMainWindow = [] { return true; };
    ASSERT_TRUE(restartAfterModelChange());
    // self still lives here, so the claim is free only if the restart itself gave it up.
    LockFileInstance next(home.str(), "KovexRestart");
    EXPECT_FALSE(next.anotherCopyRuns());
}

TEST_F(Restart, NothingStartsWhenTheMainWindowStaysOpen)
{
    EXPECT_FALSE(restartAfterModelChange()); // no main window
    portSettingLinks().closeMainWindow = [] { return false; };
    EXPECT_FALSE(restartAfterModelChange());
    EXPECT_TRUE(services.launcher().launches().empty());
}

TEST(RestartArguments, OnlyAWholeModelSwitchIsDropped)
{
    // Only /K with exactly two digits goes: /K2 has one, /K211 three, and x/K21 does not start
    // with the switch.
    EXPECT_EQ(restartArguments({"/K21", "/K2", "/K211", "/Kab", "x/K21", "/t"}),
              (std::vector<std::string>{"/K2", "/K211", "/Kab", "x/K21", "/t"}));
}

} // namespace
} // namespace kov::test
