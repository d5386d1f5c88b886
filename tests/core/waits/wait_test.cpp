#include <QGuiApplication>
#include <gtest/gtest.h>

#include "core/waits/common_state.h"
#include "core/waits/wait.h"
#include "platform/error.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"

namespace kov {
namespace {

class RecordingStatusBar : public StatusBar {
public:
    void setPanelText(int panel, const std::string& text) override
    {
        EXPECT_EQ(panel, 1);
        texts.push_back(text);
    }
    std::vector<std::string> texts;
};

class WaitCountdownTest : public ::testing::Test {
protected:
    static constexpr int64_t kBoundMs = 10 * 60'000;
    WaitCountdownTest()
    {
        // Far beyond any wait here: a wait that never ends fails instead of hanging.
        services.pump().setWaitBoundMs(kBoundMs);
        commonState().sbStatusBar = &statusBar;
        commonState().objMsgForm = &msgForm;
    }
    ~WaitCountdownTest() override
    {
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "pointer restored";
    }
    int64_t elapsedMs() { return static_cast<uint32_t>(services.clock().tickCount() - start); }

    ScopedProgram program;
    ScopedServices services;
    RecordingStatusBar statusBar;
    PlainProgressWindow msgForm;
    uint32_t start = services.clock().tickCount();
};

TEST_F(WaitCountdownTest, SixtySecondsRunOutInTestTimeAndCountDown)
{
    services.pump().setEventStepMs(0); // no event comes: only the seconds and the end wake the wait
    EXPECT_TRUE(WaitCountdown(60000, true, "Belichtung"));
    EXPECT_EQ(elapsedMs(), 60000);
    EXPECT_EQ(msgForm.lblMsg(), "Belichtung : ");
    EXPECT_EQ(msgForm.lblEvent(), "");
    EXPECT_EQ(msgForm.lblMsgTime(), "0");
    ASSERT_FALSE(statusBar.texts.empty());
    EXPECT_EQ(statusBar.texts.front(), "Belichtung : Abbruch mit [ESC]: Fertig in : 60 Sekunden.");
    EXPECT_EQ(statusBar.texts.back(), "Belichtung : Abbruch mit [ESC]: Fertig in : 0 Sekunden.");
    // The seconds label changes only when its text does: once per second.
    EXPECT_EQ(msgForm.timeWrites(), 61);
    // It slept in the event loop from one shown second to the next, not every
    // few milliseconds: 60 changes of the seconds and the end.
    EXPECT_EQ(services.pump().waits(), 61);
}

// Events that come during the wait are processed as they come (every blocking
// turn of the test's pump brings some), and the countdown still ticks once a second.
TEST_F(WaitCountdownTest, EventsDuringTheWaitAreProcessedAndTheSecondsStillTick)
{
    EXPECT_TRUE(WaitCountdown(10000, false, ""));
    EXPECT_EQ(elapsedMs(), 10000);
    EXPECT_GE(services.pump().calls(), 10000 / FakeEventPump::kEventStepMs);
    EXPECT_EQ(msgForm.timeWrites(), 11);
    EXPECT_EQ(statusBar.texts.size(), 11u);
}

TEST_F(WaitCountdownTest, EscapeEndsItWithError1004)
{
    services.clock().onSleep([&](int) {
        if (elapsedMs() >= 20000)
            services.keys().pressEscape();
    });
    try {
        WaitCountdown(60000, true, "Belichtung");
        FAIL() << "no error";
    } catch (const KovError& e) {
        EXPECT_EQ(e.number(), 1004);
        EXPECT_EQ(e.description(), "Belichtung wurde abgebrochen!");
    }
    EXPECT_LT(elapsedMs(), 20000 + 2 * FakeEventPump::kEventStepMs);
    // Escape is written into the stop channel, so the run's later waits end too.
    EXPECT_EQ(msgForm.lblEvent(), "Belichtung wurde abgebrochen!");
    EXPECT_FALSE(WaitCountdown(1000, false, ""));
}

// The Escape that closed a menu or a dialog before the exposure started (pressed
// and released, or still held) does not cancel it; a press during the wait does.
TEST_F(WaitCountdownTest, OnlyAPressDuringTheWaitEndsIt)
{
    for (bool held : {false, true}) {
        services.keys().pressEscape();
        services.keys().setEscapeDown(held);
        EXPECT_TRUE(WaitCountdown(3000, false, "Belichtung")) << held;
        EXPECT_EQ(elapsedMs(), 3000);
        EXPECT_EQ(msgForm.lblEvent(), "");
        start = services.clock().tickCount();
    }
    services.clock().onSleep([&](int) {
        if (elapsedMs() >= 1000)
            services.keys().pressEscape();
    });
    EXPECT_FALSE(WaitCountdown(3000, false, "Belichtung"));
    EXPECT_LT(elapsedMs(), 1000 + 2 * FakeEventPump::kEventStepMs);
}

TEST_F(WaitCountdownTest, StopTextEndsItWithError1004AndItsText)
{
    services.pump().onProcessEvents([&] {
        if (elapsedMs() >= 5000)
            msgForm.setLblEvent("Belichtung wurde beendet!");
    });
    try {
        WaitCountdown(60000, true, "");
        FAIL() << "no error";
    } catch (const KovError& e) {
        EXPECT_EQ(e.number(), 1004);
        EXPECT_EQ(e.description(), "Belichtung wurde beendet!");
    }
    EXPECT_LT(elapsedMs(), 5000 + 2 * FakeEventPump::kEventStepMs);
}

TEST_F(WaitCountdownTest, WithoutRaiseAStopGivesFalseAndShowsTheStopText)
{
    msgForm.setLblEvent("Belichtung wurde beendet!");
    EXPECT_FALSE(WaitCountdown(10000, false, "Shutdown !!! (Abbruch mit ESC)"));
    EXPECT_EQ(elapsedMs(), 0) << "a text already in the channel ends the first turn";
    EXPECT_EQ(statusBar.texts,
              (std::vector<std::string>{
                  "Shutdown !!! (Abbruch mit ESC) : Abbruch mit [ESC]: Fertig in : 10 Sekunden.",
                  "Belichtung wurde beendet!"}));
}

TEST_F(WaitCountdownTest, ZeroMillisecondsMakesOnePass)
{
    services.keys().setEscapeDown(false);
    EXPECT_TRUE(WaitCountdown(0, true, ""));
    EXPECT_EQ(statusBar.texts, std::vector<std::string>{"Abbruch mit [ESC]: Fertig in : 0 Sekunden."});
    EXPECT_EQ(services.keys().queries(), 1);
    EXPECT_EQ(services.clock().sleepCalls(), 0);
    EXPECT_EQ(services.pump().calls(), 2); // the display turn and the closing one
}

TEST_F(WaitCountdownTest, RemainingSecondsRoundHalfUp)
{
    for (auto [ms, shown] : {std::pair{1499, "1"}, {1500, "2"}, {499, "0"}, {500, "1"}}) {
        msgForm.setLblMsgTime("");
        services.keys().pressEscapeInNextWait(); // end after the first display
        EXPECT_FALSE(WaitCountdown(ms, false, ""));
        EXPECT_EQ(msgForm.lblMsgTime(), shown) << ms;
        msgForm.setLblEvent("");
    }
}

TEST_F(WaitCountdownTest, EndsRightAcrossTheTickCountWrapAround)
{
    for (const int step : {FakeEventPump::kEventStepMs, 0}) { // events every few ms, and none
        SCOPED_TRACE(step);
        services.pump().setEventStepMs(step);
        services.clock().setTickCount(0xFFFFFFFFu - 700);
        start = services.clock().tickCount();
        EXPECT_TRUE(WaitCountdown(2000, false, ""));
        EXPECT_EQ(elapsedMs(), 2000);
    }
}

TEST_F(WaitCountdownTest, WithoutProgressWindowOrStatusBar)
{
    commonState().objMsgForm = nullptr;
    commonState().sbStatusBar = nullptr;
    EXPECT_TRUE(WaitCountdown(3000, true, "x"));
    services.keys().pressEscapeInNextWait();
    EXPECT_THROW(WaitCountdown(3000, true, "x"), KovError);
}

TEST(WaitTicks, WaitsAndKeepsTheWindowsAlive)
{
    ScopedProgram program;
    ScopedServices services;
    services.pump().setWaitBoundMs(10 * 60'000);
    uint32_t start = services.clock().tickCount();
    EXPECT_TRUE(WaitTicks(5000));
    EXPECT_EQ(services.clock().tickCount() - start, 5000u);
    EXPECT_GE(services.pump().calls(), 5000 / FakeEventPump::kEventStepMs);

    // Without events it sleeps once, to the end.
    services.pump().setEventStepMs(0);
    const int before = services.pump().waits();
    start = services.clock().tickCount();
    EXPECT_TRUE(WaitTicks(5000));
    EXPECT_EQ(services.clock().tickCount() - start, 5000u);
    EXPECT_EQ(services.pump().waits() - before, 1);
    EXPECT_TRUE(WaitTicks(0));
    EXPECT_EQ(services.pump().waits() - before, 1);
}

} // namespace
} // namespace kov
