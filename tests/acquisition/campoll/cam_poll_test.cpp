// The camera poll: regulation set-point, displays, low-voltage warning, a
// camera that stops answering, demo mode, the set-point box and the
// after-series countdown.
#include "acquisition/campoll/cam_poll.h"

#include <set>

#include "acquisition/portsetting/camera_state.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "core/waits/input_checks.h"
#include "frame/record/frame_globals.h"
#include "platform/sound/sound_player.h"
#include "tests/acquisition/camwindow/cam_fixture.h"

namespace kov::test {
namespace {

// Records what the poll displays. The power starts at -1, a level no poll here shows, so a test
// can tell that the bar was never set. Messages keep their text and bold flag; the middle flag is
// dropped.
struct View : CamPollView {
    bool cooling = true;
    std::string ist, panel3;
    int power = -1;
    std::vector<std::pair<std::string, bool>> msgs;
    bool chkTalvoCoolingTicked() const override { return cooling; }
    void setLblIstTemp(const std::string& t) override { ist = t; }
    void setPgbPower(int l) override { power = l; }
    void setStatusPanel3(const std::string& t) override { panel3 = t; }
    void showCapMsg(std::string m, bool, bool bold) override { msgs.emplace_back(m, bold); }
};

// A set-point box that passes each new text to the change handler, so a correction written by the
// poll's own code also reaches the camera table.
struct Box : TextControl {
    std::string t;
    int focus = 0;
    std::string text() const override { return t; }
    void setText(const std::string& s) override
    {
        t = s;
        CamPoll::txtCCDTemp_Change(s); // the box's change handler runs on every change
    }
    void setFocus() override { ++focus; }
};

class CamPollTest : public CamTest {
protected:
    // The expected texts, and the CDbl call on the voltage, use a decimal comma.
    CamPollTest() { setDecimalChar(','); }
    View view;
    // Takes the view by reference, so view has to be declared before it.
    CamPoll poll{view};
};

TEST_F(CamPollTest, RegulatesTowardTheSetPointOnlyWhileCoolingIsTicked)
{
    poll.TalvoControl();
    view.cooling = false;
    poll.TalvoControl();
    // One set-point per poll: -10 while ticked, then 60 once the tick is gone.
    EXPECT_EQ(cam.setpoints, (std::vector<double>{-10.0, 60.0}));
    EXPECT_EQ(view.ist, "-12,3");
    EXPECT_EQ(view.power, 7);
    EXPECT_EQ(view.panel3, "U=12,1V   T=-12,3°C");
    // The picture record keeps both decimals, although the display shows only -12,3.
    EXPECT_FLOAT_EQ(frameGlobals().objCCDDefaultFrame.RELTEMP, -12.34f);
    EXPECT_TRUE(view.msgs.empty());
}

TEST_F(CamPollTest, CoolerOffLevelShowsEmpty)
{
    cam.level = 16;
    poll.TalvoControl();
    EXPECT_EQ(view.power, 0);
}

TEST_F(CamPollTest, LowVoltageWarnsBoldOnEveryPollAndCountsSixPolls)
{
    cam.volts = 11.2;
    std::vector<int> counters;
    for (int i = 0; i < 7; ++i) {
        poll.TalvoControl();
        counters.push_back(poll.pollCounter());
    }
    // The counter goes back to 0 on the sixth poll instead of reaching 6, so seven polls end at 1.
    // The warning does not depend on it and comes all seven times.
    EXPECT_EQ(counters, (std::vector<int>{1, 2, 3, 4, 5, 0, 1}));
    ASSERT_EQ(view.msgs.size(), 7u);
    EXPECT_EQ(view.msgs[0].first, "Achtung! U=11,2V");
    EXPECT_TRUE(view.msgs[0].second);
}

TEST_F(CamPollTest, AFailedReadingAsksToReconnectAndKeepsTheLastTemperatureForNewPictures)
{
    // A good reading first, so that there is a last temperature of -12.34 to keep when the next
    // one fails.
    poll.TalvoControl();
    cam.temperatureResult = 0;
    services.ui().expectMsgBoxContaining("Fehler beim Verbindungsaufbau", MsgResult::Yes);
    poll.TalvoControl();
    EXPECT_EQ(view.ist, "00,0");
    EXPECT_FLOAT_EQ(frameGlobals().objCCDDefaultFrame.RELTEMP, -12.34f);
    EXPECT_DOUBLE_EQ(poll.lastTemperature(), -12.34);
}

TEST_F(CamPollTest, DemoModeMakesUpItsValuesWithoutTheCamera)
{
    setDemo(true);
    for (int i = 0; i < 20; ++i) {
        poll.TalvoControl();
        EXPECT_EQ(view.ist, "-20,0");
        // Cuts the number out of a text such as "U=12,1V": four characters after "U=". This fits
        // because the range tested below has two digits before the comma and one after it.
        const double u = CDbl(view.panel3.substr(2, 4));
        EXPECT_GE(u, 11.4);
        EXPECT_LE(u, 12.4);
    }
    EXPECT_TRUE(cam.setpoints.empty());
}

TEST_F(CamPollTest, DemoVoltagesRepeatUnderTheSameSeed)
{
    setDemo(true);
    auto run = [this] {
        // Seeding inside the lambda starts both runs from the same point of the random sequence.
        demoVoltageRandom().engine.seed(7);
        std::vector<std::string> shown;
        for (int i = 0; i < 6; ++i) {
            poll.TalvoControl();
            shown.push_back(view.panel3);
        }
        return shown;
    };
    const auto first = run();
    EXPECT_EQ(run(), first);
    EXPECT_NE(std::set<std::string>(first.begin(), first.end()).size(), 1u); // the value moves
}

TEST_F(CamPollTest, SwitchedOffPollTouchesNothing)
{
    cameraConnectionState().NoTalvoControl = true;
    poll.Timer1_Timer();
    EXPECT_TRUE(cam.setpoints.empty());
    // Still the view's starting value, so the bar was not touched.
    EXPECT_EQ(view.power, -1);
    EXPECT_EQ(poll.pollCounter(), 0);
}

TEST_F(CamPollTest, SetPointBoxOutsideTheRangeFallsBackToTheMinimum)
{
    Box box;
    box.setText("-40");
    // The change handler stores even -40; the range is checked only when the box is left.
    EXPECT_FLOAT_EQ(cameraTables().CamTable[0].TempSoll, -40.f);
    services.ui().expectMsgBoxContaining("Nur Werte von : -30 bis : 20 erlaubt!", MsgResult::Ok);
    poll.txtCCDTemp_LostFocus(box);
    EXPECT_EQ(box.t, "-30");
    EXPECT_EQ(box.focus, 1);
    // The corrected text went through setText, so the change handler replaced -40 with -30 in the
    // table.
    EXPECT_FLOAT_EQ(cameraTables().CamTable[0].TempSoll, -30.f);
    EXPECT_EQ(view.msgs.back().first, "T-Soll : -30°C");
    box.setText("abc"); // not a number: the set-point stays
    EXPECT_FLOAT_EQ(cameraTables().CamTable[0].TempSoll, -30.f);
}

TEST_F(CamPollTest, EscapeDuringTheShutdownCountdownKeepsTheProgramOpen)
{
    mainLink().ShutdownNachSerie = true;
    settings().ShutdownMode = 1;
    int closed = 0;
    poll.closeMainWindow = [&] { ++closed; };
    // Must be arranged before the timer call, because the countdown waits inside it.
    services.keys().pressEscapeInNextWait();
    poll.Timer1_Timer();
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(mainLink().ShutdownNachSerie);
    EXPECT_EQ(view.msgs.back().first, "Programm wird beendet, danach Shutdown!");
    // Escape cleared ShutdownNachSerie, so this tick starts nothing and the message count stays at
    // one.
    poll.Timer1_Timer(); // no second countdown
    EXPECT_EQ(view.msgs.size(), 1u);
}

TEST_F(CamPollTest, TheCountdownRunsOutAndClosesTheProgram)
{
    mainLink().ShutdownNachSerie = true;
    settings().ShutdownMode = 0;
    int closed = 0;
    poll.closeMainWindow = [&] { ++closed; };
    poll.Timer1_Timer();
    EXPECT_EQ(closed, 1);
    // A countdown that runs out leaves the flag set; only the Escape path clears it.
    EXPECT_TRUE(mainLink().ShutdownNachSerie);
}

} // namespace
} // namespace kov::test

namespace kov::test {
namespace {

// The warning text comes on each poll but the sound only once in six, so twelve polls give two
// beeps.
TEST_F(CamPollTest, LowVoltageSoundEverySixthPoll)
{
    ScopedRecordingSound sound;
    settings().Sound = 1; // the beep: no sound files needed
    cam.volts = 11.2;
    for (int i = 0; i < 12; ++i)
        poll.TalvoControl();
    EXPECT_EQ(sound.player().names(), (std::vector<std::string>{"BEEP", "BEEP"}));
}

} // namespace
} // namespace kov::test
