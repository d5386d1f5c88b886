/*
 * Checks which power request follows from a shutdown mode or from exit flags, and how the
 * countdown before it ends. A recording power control and a fake clock take the place of the
 * machine, so nothing is switched off and no real time passes. The countdown reports through the
 * window in commonState().objMsgForm, which these tests set before the call. The request itself
 * comes from the callback, which runs when the countdown was not cancelled.
 */
#include <gtest/gtest.h>

#include "core/shutdown/shutdown.h"
#include "core/waits/common_state.h"
#include "platform/power/power.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"

namespace kov {
namespace {

class ShutdownTest : public ::testing::Test {
protected:
    ScopedProgram program;
    ScopedServices services;
    ScopedRecordingPower power;
};

TEST_F(ShutdownTest, EachModeAsksForItsActionWithItsForce)
{
    struct Case {
        int mode;
        std::vector<PowerRequest> requests;
    };
    // Modes outside 0 to 2 request nothing, and the force flag goes with mode 0 alone.
    const Case cases[] = {
        {0, {{PowerAction::PowerOff, true}}}, // power off forces programs to close
        {1, {{PowerAction::ShutDown, false}}}, {2, {{PowerAction::LogOff, false}}}, {3, {}}, {-1, {}},
    };
    for (const auto& c : cases) {
        // Takes over from the fixture's recorder for this case, so its list starts empty.
        ScopedRecordingPower local;
        EndSessionByShutdownMode(c.mode);
        EXPECT_EQ(local.power().requests(), c.requests) << c.mode;
    }
}

TEST_F(ShutdownTest, ExitFlagsMapToRequests)
{
    // Force is a separate bit that can join the others. Without a power off or shutdown bit the
    // request is a log off, so kExitForce alone means a forced log off.
    ExitWindowsPriv(kExitPowerOff);
    ExitWindowsPriv(kExitShutdown | kExitForce);
    ExitWindowsPriv(kExitForce);
    EXPECT_EQ(power.power().requests(), (std::vector<PowerRequest>{{PowerAction::PowerOff, false},
                                                                   {PowerAction::ShutDown, true},
                                                                   {PowerAction::LogOff, true}}));
}

TEST_F(ShutdownTest, ARefusalStaysSilent)
{
    // Removes the fixture's recorder. The refusal must neither throw nor show a message.
    setPowerControl(nullptr); // the default, which refuses in a test
    EXPECT_NO_THROW(WinPowerOff());
    EXPECT_TRUE(services.ui().transcript().empty());
}

TEST_F(ShutdownTest, CountdownRunsOutThenTheMainWindowClosesAndTheMachineStops)
{
    PlainProgressWindow msgForm;
    // The shared state holds a bare pointer to this local window, so the window has to live
    // through the whole countdown.
    commonState().objMsgForm = &msgForm;
    const uint32_t start = services.clock().tickCount();
    bool closed = false;
    EXPECT_TRUE(ShutdownCountdown(1, [&] {
        closed = true;
        EndSessionByShutdownMode(1); // what the main window's unload does
    }));
    EXPECT_TRUE(closed);
    // Ten seconds on the fake clock, exact because it moves without real waiting.
    EXPECT_EQ(services.clock().tickCount() - start, 10000u);
    EXPECT_EQ(msgForm.lblMsg(), "Shutdown !!! (Abbruch mit ESC) : ");
    EXPECT_EQ(power.power().requests(), (std::vector<PowerRequest>{{PowerAction::ShutDown, false}}));
}

TEST_F(ShutdownTest, ACancelledCountdownNeverShutsAnythingDown)
{
    PlainProgressWindow msgForm;
    commonState().objMsgForm = &msgForm;
    auto closeAndEnd = [] { EndSessionByShutdownMode(0); };

    // Escape comes at 9990 of the 10000 ms, so a cancellation in the last moment must still count.
    services.clock().onSleep([&](int) {
        if (services.clock().sleptMs() >= 9990)
            services.keys().pressEscape();
    });
    EXPECT_FALSE(ShutdownCountdown(0, closeAndEnd));
    EXPECT_EQ(msgForm.lblEvent(), "Belichtung wurde abgebrochen!");

    // A button of the progress window stops it just the same.
    PlainProgressWindow second;
    commonState().objMsgForm = &second;
    // Changing the event label is the whole signal here: no key is pressed, and the countdown has
    // to notice the text.
    services.clock().onSleep([&](int) { second.setLblEvent("Belichtung wurde beendet!"); });
    EXPECT_FALSE(ShutdownCountdown(2, closeAndEnd));

    // Covers both countdowns: had either one run the callback, a power off request would be
    // listed.
    EXPECT_TRUE(power.power().requests().empty());
}

TEST(ShutdownActionName, ByMode)
{
    EXPECT_EQ(ShutdownActionName(0), "Poweroff");
    EXPECT_EQ(ShutdownActionName(1), "Shutdown");
    EXPECT_EQ(ShutdownActionName(2), "Logoff");
    // An unknown mode gives an empty name instead of an error.
    EXPECT_EQ(ShutdownActionName(7), "");
}

} // namespace
} // namespace kov
