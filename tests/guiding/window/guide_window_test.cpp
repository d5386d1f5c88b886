// The guide window's rules headless, in demo mode beside a camera window:
// what the load shows, the controls' ranges and messages, the picture
// protocol it answers, a demo guide cycle without a camera, the close that
// waits for a running cycle, and the guider side of the partner link.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "acquisition/camaccess/camera_access.h"
#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/cam_window_state.h"
#include "acquisition/readout/acquisition_state.h"
#include "acquisition/readout/readout.h"
#include "core/guideset/guide_state.h"
#include "core/numtext/numtext.h"
#include "core/partner/partner.h"
#include "core/settings/settings.h"
#include "display/model/display_panel.h"
#include "guiding/window/guide_window.h"
#include "platform/testing/fakes.h"
#include "tests/acquisition/camwindow/cam_fixture.h"
#include "tests/guiding/window/guide_test_settings.h"

namespace kov::test {
namespace {

// Takes the place of the exposing partner. Link calls are kept in their order, and each guide time
// as a whole number of ten-thousandths of a second, so 4 s is compared exactly as 40000. The two
// break setters are ignored.
struct RecordingExposer : GuidingPartner {
    bool GClientConnect(bool on) override
    {
        calls.push_back(on ? "connect" : "disconnect");
        return true;
    }
    void setGClientGuideTime(PerfSeconds t) override { guideTimes.push_back(t.tenThousandths); }
    void setGClientBreakTime(PerfSeconds) override {}
    void setGClientBreak(bool) override {}
    std::vector<std::string> calls;
    std::vector<int64_t> guideTimes;
};

// Both windows share global settings and camera window state, so a change made through one can
// show in the other. The hooks only record: checks holds the last state of each menu item, rows
// the protocol rows and closes the requests to close. w is declared after cam and is therefore
// destroyed before it.
class GuideWindowTest : public CamTest {
protected:
    GuideWindowTest()
    {
        useGuideTestSettings(true);
        settings().Quard = true;
        setDemo(true);
        cam.Form_Load();
        cameraWindowLinks().openWindow = [this] { return &cam; };
        mainLink().window.setMenuChecked = [this](const std::string& item, bool on) { checks[item] = on; };
        int32_t x = 400, y = 300;
        // With the 32-pixel sub-frame the centre (400, 300) puts the frame's corner at 400 - 16 =
        // 384 and 300 - 16 = 284. The "384|284" in the expected rows comes from here.
        camaccess::setFocusCenter(false, x, y, true);
        w.parts.WriteProtokollEntry = [this](const std::string& window, const std::string& action) {
            rows.push_back(window + " " + action);
        };
        w.closeWindow = [this] { ++closes; };
    }
    // The hook writes to checks, which is declared after w and so is destroyed before it. Taking
    // the hook away first keeps a menu change during the windows' destruction from reaching a dead
    // map.
    ~GuideWindowTest() override { mainLink().window.setMenuChecked = nullptr; }
    // Stands for one tick of the guide timer. Timer-driven cycles run only when a test calls this;
    // the result says whether the timer fired.
    bool fire() { return static_cast<FakeTimer&>(w.timer1()).fire(); }

    CamWindow cam;
    GuideWindow w;
    std::map<std::string, bool> checks;
    std::vector<std::string> rows;
    int closes = 0;
};

TEST_F(GuideWindowTest, TheLoadShowsTheSettingsAndTheActiveGuideSetting)
{
    settings().MaxXScale = 30; // beyond the bars of a 32-pixel frame
    w.Form_Load();
    w.Form_Activate();
    EXPECT_TRUE(checks["mnuGuide"]);
    EXPECT_EQ(w.Caption, "Nachführung:  Default");
    EXPECT_EQ(w.info.lblName, "Default");
    EXPECT_EQ(w.info.lblMirror, "O.K.");
    EXPECT_EQ(w.cboAusschnitt, "32");
    EXPECT_EQ(w.cboIntegration, "1");
    EXPECT_EQ(w.cboGuideArtIndex, 1);
    // The tolerance bars end at three quarters of the sub-frame: 32 gives 24 here, and 64 gives 48
    // and 16 gives 12 in the sub-frame test.
    EXPECT_EQ(w.scaleMaximum, 24);
    EXPECT_EQ(settings().MaxXScale, 24); // the dead band used is the one shown
    EXPECT_EQ(w.hscMaxXScale, 24);
    EXPECT_EQ(w.lblRangeMax, "32,32");
    EXPECT_EQ(mainWindowLink().ActivePicForm, &w);
}

TEST_F(GuideWindowTest, BoxesOutsideTheirRangeSayWhatIsAllowedAndTakeTheLowerLimit)
{
    w.Form_Load();
    // Pointers to members let one loop type into different boxes and call the handler belonging to
    // each. The order counts: the state checked after the loop is what the last case of each box
    // left, for example 2 s from the final exposure entry.
    struct Case {
        std::string GuideWindow::*box;
        void (GuideWindow::*handler)();
        std::string typed;
        std::string message; // "" when accepted
        std::string kept;
    } cases[] = {
        {&GuideWindow::cboDEC, &GuideWindow::cboDEC_Change, "89", "", "89"},
        {&GuideWindow::cboDEC, &GuideWindow::cboDEC_Change, "90", "Nur Werte von : 0 bis : 89 erlaubt!", "0"},
        {&GuideWindow::cboSN, &GuideWindow::cboSN_Change, "256", "Nur Werte von : 0 bis : 255 erlaubt!", "0"},
        {&GuideWindow::txtBIAS, &GuideWindow::txtBIAS_LostFocus, "65536",
         "Nur Werte von : 0 bis : 65535 erlaubt!", "0"},
        {&GuideWindow::txtDrehWinkel, &GuideWindow::txtDrehWinkel_LostFocus, "360", "", "360"},
        {&GuideWindow::txtDrehWinkel, &GuideWindow::txtDrehWinkel_LostFocus, "361",
         "Nur Werte von : 0 bis : 360 erlaubt!", "0"},
        {&GuideWindow::cboIntegration, &GuideWindow::cboIntegration_LostFocus, "100000",
         "Nur Werte von : 0 bis : 99999 erlaubt!", "0"},
        {&GuideWindow::cboIntegration, &GuideWindow::cboIntegration_LostFocus, "2", "", "2"},
    };
    std::vector<std::string> focused;
    w.focusControl = [&](const std::string& name) { focused.push_back(name); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The answer has to be queued before the handler runs, because the message box opens
        // inside it.
        if (!c.message.empty())
            services.ui().expectMsgBox(MsgResult::Ok);
        // The list of messages grows over all cases, so an accepted entry is recognised by an
        // unchanged count and a refused one by the newest message.
        const size_t before = services.ui().messages().size();
        w.*c.box = c.typed;
        (w.*c.handler)();
        const auto shown = services.ui().messages();
        if (c.message.empty())
            EXPECT_EQ(shown.size(), before);
        else
            EXPECT_EQ(shown.back(), c.message);
        EXPECT_EQ(w.*c.box, c.kept);
    }
    EXPECT_EQ(guideState().DEC, 0);
    EXPECT_EQ(settings().SN, 0);
    EXPECT_EQ(w.RotAngle, 0);
    EXPECT_FLOAT_EQ(settings().IntTimeGuide, 2);
    EXPECT_FLOAT_EQ(acquisitionState().IntTime, 2);
    // Five entries are refused (90, 256, 65536, 361 and 100000), and the focus is set as often.
    // The limits themselves, 89 and 360, are accepted.
    EXPECT_EQ(focused.size(), 5u);
}

TEST_F(GuideWindowTest, TheSubFrameSizeComesFromItsListAndFitsTheTolerance)
{
    w.Form_Load();
    w.cboAusschnitt = "64";
    w.cboAusschnitt_Change();
    EXPECT_EQ(settings().GuideSize, 64);
    EXPECT_EQ(w.scaleMaximum, 48);
    EXPECT_EQ(settings().FocSize, 32); // the camera window drew a 64-pixel frame with its own size kept
    // 50 is not a size in the list, so the box falls back to the 64 accepted before.
    w.cboAusschnitt = "50";
    w.cboAusschnitt_Change();
    EXPECT_EQ(w.cboAusschnitt, "64");
    // 20 fits under the 48 of a 64-pixel frame but not under the 12 of a 16-pixel one, so the
    // change of size must pull both the setting and the bar down to 12.
    settings().MaxXScale = 20;
    settings().MaxYScale = 20;
    w.cboAusschnitt = "16";
    w.cboAusschnitt_Change();
    EXPECT_EQ(settings().MaxXScale, 12);
    EXPECT_EQ(w.vscMaxYScale, 12);
    w.cboDarkBoarder = "9";
    w.cboDarkBoarder_Change();
    EXPECT_EQ(w.cboDarkBoarder, "0");
    w.cboDarkBoarder = "3";
    w.cboDarkBoarder_Change();
    EXPECT_EQ(settings().DarkBorder, 3);
}

TEST_F(GuideWindowTest, OnlyFourPictureOperationsAreOffered)
{
    // Walks the operations by number up to setPicture2Temp, so one added within that range and
    // offered by the window fails here until it is listed. Operations numbered after it are not
    // visited.
    for (int op = 0; op <= static_cast<int>(PicOp::setPicture2Temp); ++op) {
        const auto o = static_cast<PicOp>(op);
        const bool want = o == PicOp::getPicValues || o == PicOp::setPicValues ||
                          o == PicOp::RefreshPicture || o == PicOp::ShowHistogram;
        EXPECT_EQ(w.offers(o), want) << picOpName(o);
    }
    // A picture operation that is not offered throws instead of silently doing nothing.
    EXPECT_THROW(w.Quicksave(), OperationNotOffered);
    PicValues set;
    set.Max = 1234;
    set.Log = 2;
    w.setPicValues(set);
    PicValues got;
    // Zero differs from both values set above, so 1234 and 2 can only have come back from the
    // window.
    got.Max = 0;
    got.Log = 0;
    w.getPicValues(got);
    EXPECT_EQ(*got.Max, 1234);
    EXPECT_EQ(*got.Log, 2);
    services.ui().expectMsgBoxContaining("Es macht keinen Sinn das Nachführbild zu drucken", MsgResult::Ok);
    w.RefreshPicture(true);
}

TEST_F(GuideWindowTest, DemoModeGuidesOnTheSimulatedStarWithoutACamera)
{
    w.Form_Load();
    w.chkGuideAktiv_Click(false);
    w.demoStar = {5.3f, -3.4f};
    w.DemoClock = secondsSinceMidnight(); // no time passed: the star stays where it is put
    ASSERT_TRUE(w.GetGiudePic());
    EXPECT_EQ(w.GuidePic().Width, 32);
    EXPECT_EQ(w.cycle().protWindowText(), "384|284");
    const GuideDetection& d = w.detection();
    // The 2 x 2 star stands at offset (5, -3) from its lower left pixel upwards,
    // its middle at (5, -4); demo detections jitter by up to half a pixel.
    EXPECT_NEAR(d.StarDevX, 5.0, 1.0);
    EXPECT_NEAR(d.StarDevY, -4.0, 1.0);
    ASSERT_EQ(rows.size(), 1u);
    // This tests only the start of the row, because its last field is the measured signal text.
    // With corrections off, both direction fields are "o" and both times are zero.
    EXPECT_EQ(rows[0].rfind("384|284 o|o|N|0000|0000|", 0), 0u);

    // "Set Maximum" puts the guide centre onto the star (frame column c is chip column 384 + c).
    w.cmdSetMaxi_Click();
    // The detected column is a fraction of a pixel within the frame and is rounded before the
    // corner is added: a starX of 21.3 would give 384 + 21 = 405.
    EXPECT_EQ(camWindowState().GuideX, 384 + static_cast<int>(std::lround(d.starX)));
    EXPECT_EQ(camWindowState().GuideY, 284 + static_cast<int>(std::lround(d.starY)));
    EXPECT_EQ(cam.txtFX, std::to_string(camWindowState().GuideX));
}

// Each switch and counter of the cycle, moved from where the others leave
// it, changes what one cycle does: the corrections, the picture shown, the
// offset, the dark border, the exposure time and the exposure counter.
TEST_F(GuideWindowTest, EachSwitchOfTheCycleActs)
{
    struct Surface : GuideSurface {
        void render(CCDFrame&) override { ++renders; }
        int renders = 0;
    } surface;
    int corrections = 0;
    w.surface = &surface;
    // Replaces the real correction with a counter and a fixed text. That text must turn up
    // unchanged in the protocol row, which shows that the cycle logs what the correction returned.
    w.parts.GuideAktion = [&](const GuideDetection&) {
        ++corrections;
        return std::string("-|x|N|0840|0000|0150");
    };
    w.Form_Load();
    w.Form_Activate();
    auto& st = camWindowState();
    // A border of the given width holds one value all round, and the row inside it does not.
    const auto borderOnly = [&](int width) {
        const CCDFrame& f = w.GuidePic();
        const float* p = f.pixels();
        const float edge = p[0];
        bool uniform = true, insideDiffers = false;
        for (int y = 0; y < f.Height; ++y)
            for (int x = 0; x < f.Width; ++x) {
                // Distance to the nearest edge, 0 for the outermost pixels. For a border of 3,
                // depths 0 to 2 must equal the corner pixel and depth 3 must differ somewhere, so
                // a wider border or a picture of one value fails too.
                const int depth = std::min({x, y, f.Width - 1 - x, f.Height - 1 - y});
                if (depth < width)
                    uniform = uniform && p[y * f.Width + x] == edge;
                else if (depth == width)
                    insideDiffers = insideDiffers || p[y * f.Width + x] != edge;
            }
        return uniform && insideDiffers;
    };
    // In each case set moves the window away from the common starting state, and check looks at
    // the one cycle that follows. The exposure counter drops by nine in both of its cases, from 17
    // to 8 and from 9 to 0.
    const struct {
        const char* name;
        std::function<void()> set;
        std::function<void()> check;
    } cases[] = {
        {"as loaded, an offset typed", [&] { w.txtBIAS = "40"; },
         [&] {
             EXPECT_EQ(corrections, 1);
             EXPECT_EQ(rows.back(), "384|284 -|x|N|0840|0000|0150");
             EXPECT_EQ(surface.renders, 1);
             EXPECT_TRUE(w.Image1Visible);
             EXPECT_FLOAT_EQ(w.GuideBias, 40);
             EXPECT_EQ(w.txtBIAS, "40");
             EXPECT_FALSE(borderOnly(1));
             EXPECT_FLOAT_EQ(w.GuidePic().EXPOSURE, 1);
         }},
        {"corrections off", [&] { w.chkGuideAktiv_Click(false); },
         [&] {
             EXPECT_EQ(corrections, 0);
             EXPECT_EQ(rows.back(), "384|284 o|o|N|0000|0000|" + w.detection().GuideSignalText);
         }},
        {"no picture", [&] { w.chkNoGuidePic_Click(true); },
         [&] {
             EXPECT_FALSE(w.Image1Visible);
             EXPECT_EQ(surface.renders, 0);
             EXPECT_EQ(corrections, 1); // the star is still found, corrected and logged
             EXPECT_EQ(rows.size(), 1u);
         }},
        {"offset from the picture", [&] { w.chkAutoClipping_Click(true); },
         [&] {
             // The offset has to be above zero to prove that it was measured, since the box starts
             // without one from the picture. Once it is applied, the smallest pixel stands at 0.
             EXPECT_GT(w.GuideBias, 0);
             EXPECT_EQ(w.txtBIAS, CStrSingle(w.GuideBias));
             EXPECT_FLOAT_EQ(w.GuidePic().MinPix, 0);
         }},
        {"dark border",
         [&] {
             w.cboDarkBoarder = "3";
             w.cboDarkBoarder_Change();
         },
         [&] { EXPECT_TRUE(borderOnly(3)); }},
        {"guide exposure time, the camera window's differing",
         [&] {
             // Leaving the box stores 2 s as the guide exposure. The activation after the camera
             // window's 7 s must bring it back, or the picture would be taken with the wrong time.
             w.cboIntegration = "2";
             w.cboIntegration_LostFocus();
             acquisitionState().IntTime = 7; // the camera window took over meanwhile
             w.Form_Activate();
         },
         [&] { EXPECT_FLOAT_EQ(w.GuidePic().EXPOSURE, 2); }},
        {"a dark asked for before", [&] { acquisitionState().NoShutterAc = true; },
         [&] { EXPECT_FALSE(acquisitionState().NoShutterAc); }},
        {"exposure counter 17", [&] { st.ExpCounter = 17; }, [&] { EXPECT_EQ(st.ExpCounter, 8); }},
        {"exposure counter 9", [&] { st.ExpCounter = 9; }, [&] { EXPECT_EQ(st.ExpCounter, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same state, so none depends on the case before it. The counts
        // are cleared only after these handlers have run, and set comes last so that nothing here
        // undoes it.
        w.chkGuideAktiv_Click(true);
        w.chkNoGuidePic_Click(false);
        w.chkAutoClipping_Click(false);
        w.cboDarkBoarder = "0";
        w.cboDarkBoarder_Change();
        w.cboIntegration = "1";
        w.cboIntegration_LostFocus();
        st.ExpCounter = 0;
        rows.clear();
        corrections = surface.renders = 0;
        // Renewed for each case, so that the time spent on earlier ones does not move the demo
        // star.
        w.DemoClock = secondsSinceMidnight();
        c.set();
        ASSERT_TRUE(w.GetGiudePic());
        c.check();
    }
    // The surface is a local of this test while w lives on until the fixture is torn down, so the
    // pointer must not stay behind.
    w.surface = nullptr;
}

TEST_F(GuideWindowTest, TheDisplayPanelsLockedValuesShowTheGuidePicture)
{
    installDisplayPanel();
    w.Form_Load();
    w.chkGuideAktiv_Click(false);
    w.DemoClock = secondsSinceMidnight();
    auto& panel = displayPanel();
    panel.setText(PanelText::Min, "111");
    panel.setText(PanelText::Max, "2222");
    panel.setText(PanelText::Log, "3");
    // The three texts differ from one another, so values mixed up on their way to the picture
    // would show.
    panel.setLocked(true);
    ASSERT_TRUE(w.GetGiudePic());
    EXPECT_FLOAT_EQ(w.GuidePic().Min, 111.0f);
    EXPECT_FLOAT_EQ(w.GuidePic().Max, 2222.0f);
    EXPECT_FLOAT_EQ(w.GuidePic().Log, 3.0f);
    // The panel is installed globally and would otherwise still be there for the tests that
    // follow.
    removeDisplayPanel();
}

TEST_F(GuideWindowTest, ACloseDuringARunWaitsForTheCycle)
{
    w.Form_Load();
    w.cmdStartStop_Click();
    EXPECT_TRUE(w.cmdStartStopPressed);
    EXPECT_FALSE(w.Form_Unload()); // deferred
    EXPECT_TRUE(checks["mnuGuide"]);
    ASSERT_TRUE(fire()); // the cycle runs, then the window closes itself
    // closeWindow is only counted here, so the window is still loaded and the test unloads it a
    // second time itself.
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(w.timer1().enabled());
    services.ui().expectMsgBoxContaining("Wollen Sie das Nachführprotokoll speichern ?", MsgResult::No);
    // The cycle's own row went to the recording hook. This one goes into the window's list, so
    // that the emptying below has something to remove even though saving is declined.
    w.addProtocolTop("Zeile");
    EXPECT_TRUE(w.Form_Unload());
    EXPECT_TRUE(w.lstProtokoll.empty());
    EXPECT_FALSE(checks["mnuGuide"]);
}

TEST_F(GuideWindowTest, TheGuiderSendsItsTimePausesForThePartnerAndUnlinksOnClose)
{
    auto exposer = std::make_shared<RecordingExposer>();
    partnerState().create = [exposer](const std::string&) { return exposer; };
    w.Form_Load();
    w.cmdClient_Click();
    ASSERT_TRUE(w.cmdClientPressed());
    // Switched on, the link hands over the guide time at once: the exposer
    // does not wait for the window's next activation.
    EXPECT_EQ(exposer->guideTimes, std::vector<int64_t>{40000}); // 1 s + 3 s
    w.Form_Activate();
    // The new time is 5 s + 3 s = 8 s, sent as 80000. Only the last two entries are compared,
    // because the activation in between may send the old time again.
    w.cboIntegration = "5";
    w.cboIntegration_LostFocus();
    ASSERT_GE(exposer->guideTimes.size(), 2u);
    EXPECT_EQ(exposer->guideTimes[exposer->guideTimes.size() - 2], 40000); // 1 s + 3 s
    EXPECT_EQ(exposer->guideTimes.back(), 80000);

    w.cmdStartStop_Click();
    partnerState().GClientBreak = true;
    // One ten-thousandth of a second ago: the announced moment has already passed, so the next
    // tick pauses.
    partnerState().GClientBreakTime = PerfSeconds{GetPerfTime().tenThousandths - 1};
    // Two ticks fall into the same pause, yet the list gets its line only once.
    fire();
    fire();
    ASSERT_EQ(w.lstProtokoll.size(), 1u);
    EXPECT_EQ(w.lstProtokoll.front(), "Pause wegen Bildauslesen am Master!");
    EXPECT_TRUE(rows.empty()); // no cycle while the partner reads out
    partnerState().GClientBreak = false;
    fire();
    EXPECT_EQ(rows.size(), 1u);
    // Releases the button and lets one tick end the run; during a run the unload would be put off
    // and return false.
    w.cmdStartStop_Click();
    fire();
    services.ui().expectMsgBox(MsgResult::No);
    ASSERT_TRUE(w.Form_Unload());
    EXPECT_FALSE(w.cmdClientPressed());
    // Closing the window ends the link by itself, with exactly one disconnect after the one
    // connect.
    EXPECT_EQ(exposer->calls, (std::vector<std::string>{"connect", "disconnect"}));
}

} // namespace
} // namespace kov::test
