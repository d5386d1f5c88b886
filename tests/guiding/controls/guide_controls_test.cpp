// The guide window with its direction buttons, guide dark, protocol and
// calibration attached, headless in demo mode beside a camera window.
#include "guiding/controls/guide_controls.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <cmath>

#include "acquisition/camaccess/camera_access.h"
#include "acquisition/camwindow/cam_window.h"
#include "core/guideset/guide_setting.h"
#include "core/guideset/guide_state.h"
#include "core/settings/settings.h"
#include "guiding/controls/frm_guide_controls.h"
#include "guiding/window/frm_guide.h"
#include "tests/acquisition/camwindow/cam_fixture.h"

namespace kov::test {
namespace {

class GuideControlsTest : public CamTest {
protected:
    GuideControlsTest()
    {
        auto& s = settings();
        s.GuideSize = 32;
        s.MaxXScale = s.MaxYScale = 2;
        s.SN = 4;
        s.GuideArt = 1;
        s.GuideAktiv = true;
        s.IntTimeGuide = 1;
        s.FocSize = 32;
        s.IntTimer = 1;
        s.GuideTime = 200;
        s.GuideTimeMin = 100;
        s.GuideTimeMax = 3000;
        s.GuideKorrFaktor = 70;
        s.PauseAfterMove = 500;
        setDemo(true);
        cam.Form_Load();
        cameraWindowLinks().openWindow = [this] { return &cam; };
        int32_t x = 400, y = 300;
        camaccess::setFocusCenter(false, x, y, true);
        controls.showCalibratedSetting = [this](const std::string& name, const ScopeBehaviour& b) {
            handedName = name;
            handed = b;
        };
    }

    CamWindow cam;
    GuideWindow w;
    GuideControls controls{w};
    std::string handedName;
    ScopeBehaviour handed;
};

TEST_F(GuideControlsTest, DemoGuidingConvergesAfterADemoCalibration)
{
    w.Form_Load();
    services.ui().expectInputContaining("Positionierverhalten", "Demo");
    controls.cmdTestScopeBehaviour_Click();
    services.ui().verify();
    ASSERT_EQ(handedName, "Demo");
    EXPECT_EQ(settings().GuideSize, 128);
    // Demo mode's buttons: north moves the star down, east to the left.
    EXPECT_TRUE(handed.mirrorNS);
    EXPECT_TRUE(handed.mirrorEW);
    EXPECT_NEAR(handed.vN, 5.6, 1.0);
    EXPECT_NEAR(handed.vS, 7.85, 1.0);
    EXPECT_NEAR(handed.vE, 3.2, 1.0);
    EXPECT_NEAR(handed.vW, 5.3, 1.0);
    EXPECT_EQ(settings().GuideTime, 200); // put back
    EXPECT_FALSE(w.lstProtokoll.empty()); // the calibration's pictures left rows

    // The measured values become the active setting, as OK in the dialog does.
    auto& s = settings();
    s.GuidePixPerSecN = handed.speedShown(handed.vN);
    s.GuidePixPerSecO = handed.speedShown(handed.vE);
    s.GuidePixPerSecS = handed.speedShown(handed.vS);
    s.GuidePixPerSecW = handed.speedShown(handed.vW);
    s.Backlash = handed.backlashMs();
    s.MirrorArt = mirrorArt(handed.mirrorEW, handed.mirrorNS);
    w.cboAusschnitt = "32";
    w.cboAusschnitt_Change();
    w.demoStar = {9, -7};
    w.DemoClock = secondsSinceMidnight();
    ASSERT_TRUE(w.GetGiudePic());
    EXPECT_GT(std::hypot(w.detection().StarDevX, w.detection().StarDevY), 10.0);
    // Within a few cycles the star is back in the middle, and it stays near
    // it while demo mode's star keeps wandering (up to a pixel per cycle).
    double sum2 = 0;
    for (int i = 1; i < 30; ++i) {
        ASSERT_TRUE(w.GetGiudePic()) << i;
        const GuideDetection& d = w.detection();
        if (i >= 10) {
            EXPECT_LE(std::fabs(d.StarDevX), 3.5) << i;
            EXPECT_LE(std::fabs(d.StarDevY), 3.5) << i;
            sum2 += d.StarDevX * d.StarDevX + d.StarDevY * d.StarDevY;
        }
    }
    EXPECT_LT(std::sqrt(sum2 / 20), 2.5);
    EXPECT_EQ(w.lstProtokoll.front().find("|o|"), std::string::npos); // corrections, not only watching
}

TEST_F(GuideControlsTest, ClosingKeepsTheWindowWhileRowsTheUserWantsSavedAreNot)
{
    w.Form_Load();
    w.lstProtokoll = {"00001|13:00:00|    1|    2|x|x|N|0000|0000|0150|0|384|284|"};
    services.ui().expectMsgBoxContaining("speichern", MsgResult::Yes).expectSaveFileCancel();
    EXPECT_FALSE(w.Form_Unload());
    EXPECT_TRUE(w.loaded());
    EXPECT_EQ(w.lstProtokoll.size(), 1u);
    // Saved: the window closes.
    services.ui().expectMsgBox(MsgResult::Yes).expectSaveFile((home / "Guide1300.txt").string());
    EXPECT_TRUE(w.Form_Unload());
    EXPECT_TRUE(w.lstProtokoll.empty());
    services.ui().verify();
}

TEST_F(GuideControlsTest, CorrectionsReachTheTelescopeThroughTheButtonsAndMarkTheMove)
{
    w.Form_Load();
    w.demoStar = {8, 0}; // far right of the dead band
    w.DemoClock = secondsSinceMidnight();
    settings().GuidePixPerSecO = 4;
    ASSERT_TRUE(w.GetGiudePic());
    EXPECT_TRUE(guideState().MustMove);
    // A west move of about (8 - 1) / 4 s x 70 %: demo mode's west button
    // moves the star 5.3 pixels per second to the right.
    EXPECT_GT(w.demoStar.x, 12);
    const std::string row = w.lstProtokoll.front();
    EXPECT_EQ(row.substr(0, 6), "00001|");
    EXPECT_EQ(row.substr(26, 7), "|-|x|N|") << row;
}

TEST_F(GuideControlsTest, TheWindowGetsThePageAndTheProtocolButtons)
{
    installGuideControls();
    FrmGuide frm;
    for (const char* name : {"cmdDeltaPlus", "cmdDeltaMinus", "cmdAlphaPlus", "cmdAlphaMinus", "cmdDarkframe",
                             "cmdLoadGuideDark", "cmdTestScopeBehaviour", "cmdSetting", "cmdLegProtokoll",
                             "cmdProtSave", "cmdDelProtokoll"})
        EXPECT_NE(frm.findChild<QPushButton*>(name), nullptr) << name;
    // The dark switch shows in bold while on.
    services.ui().expectMsgBox(MsgResult::Ok);
    frm.findChild<QPushButton*>("cmdDarkframe")->click();
    EXPECT_TRUE(frm.findChild<QPushButton*>("cmdDarkframe")->font().bold());
}

} // namespace
} // namespace kov::test
