// The guide window with its direction buttons, guide dark, protocol and
// calibration attached, headless in demo mode beside a camera window.
#include "guiding/controls/guide_controls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "acquisition/camaccess/camera_access.h"
#include "acquisition/camwindow/cam_window.h"
#include "core/guideset/guide_setting.h"
#include "core/guideset/guide_state.h"
#include "core/settings/settings.h"
#include "core/settings/settings_paths.h"
#include "guiding/controls/frm_guide_controls.h"
#include "guiding/settings/frm_guide_scope_set.h"
#include "guiding/window/frm_guide.h"
#include "guiding/window/guide_graphics_part.h"
#include "tests/acquisition/camwindow/cam_fixture.h"
#include "tests/guiding/window/guide_test_settings.h"

namespace kov::test {
namespace {

// What the settings dialog showed when it opened modally; OK is clicked
// then. The speed boxes in their order: north, east, south, west.
struct ShownSetting {
    std::vector<double> speeds;
    bool mirrorNS = false, mirrorEW = false;
    bool seen = false;
};

void answerSettingsDialog(ShownSetting& shown)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, &shown] {
        auto* dialog = dynamic_cast<FrmGuideScopeSet*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        auto boxes = dialog->findChildren<QLineEdit*>("txtPixPerSec");
        std::sort(boxes.begin(), boxes.end(), [](QLineEdit* a, QLineEdit* b) {
            return a->property("index").toInt() < b->property("index").toInt();
        });
        for (QLineEdit* box : boxes)
            shown.speeds.push_back(box->text().replace(QChar(','), QChar('.')).toDouble());
        shown.mirrorNS = dialog->findChild<QCheckBox*>("chkMirrorNS")->isChecked();
        shown.mirrorEW = dialog->findChild<QCheckBox*>("chkMirrorEW")->isChecked();
        shown.seen = true;
        dialog->findChild<QPushButton*>("cmdOK")->click();
    });
    timer->start();
}

class GuideControlsTest : public CamTest {
protected:
    GuideControlsTest()
    {
        useGuideTestSettings(true);
        settings().MaxXScale = settings().MaxYScale = 2;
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

TEST_F(GuideControlsTest, InTheWindowRowsSetTheHistoryTimeAndTheCalibrationItsSpan)
{
    settings().Resulution = 300;
    FrmGuide frm;
    GuideControls c{frm.logic()};
    c.showCalibratedSetting = [](const std::string&, const ScopeBehaviour&) {};
    frm.load();
    GuideWindow& gw = frm.logic();
    const GuideGraphics& g = frm.graphics().graphics();
    const auto label = [&] { return g.elements().lblHistTime.text; };
    const auto newest = [&] { return g.history().points().back().time + g.history().shift(); };
    // A label's whole seconds (halves to even); far off without its unit.
    const auto seconds = [](const std::string& text) {
        return std::stod(text) + (text.ends_with("[sec]") ? 0 : 1e9);
    };
    EXPECT_EQ(label(), "0[sec]");

    // The label tells the time of the picture its protocol row stands for.
    services.clock().advanceMs(7000);
    gw.cmdSingleStep_Click();
    ASSERT_EQ(gw.lstProtokoll.size(), 1u);
    EXPECT_GE(newest(), 7);
    EXPECT_LE(newest(), 10);
    EXPECT_NEAR(seconds(label()), newest(), 0.5);

    // The calibration shows its long run over a span of 600 s.
    services.ui().expectInputContaining("Positionierverhalten", "Demo");
    c.cmdTestScopeBehaviour_Click();
    services.ui().verify();
    EXPECT_EQ(settings().Resulution, 600);
    EXPECT_EQ(g.history().span(), 600);
    EXPECT_EQ(frm.findChild<QComboBox*>("cboResulution")->currentText(), "600");
    EXPECT_NEAR(seconds(g.elements().lblGraphMaxTime.text), g.history().shift() + 600, 0.5);
    EXPECT_GT(g.history().count(), 20);
    EXPECT_NEAR(seconds(label()), newest(), 0.5);
}

TEST_F(GuideControlsTest, ClosingKeepsTheWindowWhileRowsTheUserWantsSavedAreNot)
{
    w.Form_Load();
    w.lstProtokoll.insertTop("00001|13:00:00|    1|    2|x|x|N|0000|0000|0150|0|384|284|");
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

// The guide dark's file dialog opens on the series file type.
TEST_F(GuideControlsTest, GuideDarkDialogPreselectsTheSeriesFileType)
{
    setFileTypes();
    const struct {
        uint8_t format;
        const char* entry;
    } cases[] = {{0, "AST-Formate (*.ast)"}, {1, "FIT-Formate (*.fit *.fts *.fits)"}, {4, "TIFF (*.tif)"}};
    for (const auto& c : cases) {
        settings().SerienFileFormat = c.format;
        services.ui().expectOpenFileCancel();
        controls.cmdLoadGuideDark_Click();
        EXPECT_EQ(services.ui().transcript().back().preselectedFilter, c.entry);
    }
}

// "&Ermitteln" clicked while a guide cycle runs is taken: the button shows
// it waits (shut, its tip says why) and the calibration starts, with its
// question for the name, as soon as that cycle has ended.
TEST_F(GuideControlsTest, CalibrationClickedDuringACycleStartsWhenTheCycleEnds)
{
    installGuideControls();
    FrmGuide frm;
    frm.load();
    auto* button = frm.findChild<QPushButton*>("cmdTestScopeBehaviour");
    ASSERT_NE(button, nullptr);
    const std::string idleTip = button->toolTip().toStdString();
    bool clicked = false, enabledWhileWaiting = true, askedInsideTheCycle = false;
    std::string tipWhileWaiting;
    services.pump().onProcessEvents([&] {
        if (clicked || !frm.logic().run().busy())
            return;
        clicked = true;
        button->click();
        enabledWhileWaiting = button->isEnabled();
        tipWhileWaiting = button->toolTip().toStdString();
        askedInsideTheCycle = !services.ui().transcript().empty();
    });
    services.ui().expectInputContaining("Positionierverhalten", ""); // the name: none, nothing done
    frm.logic().cmdSingleStep_Click();
    services.pump().onProcessEvents(nullptr);
    ASSERT_TRUE(clicked) << "the cycle waited for no event";
    EXPECT_FALSE(enabledWhileWaiting);
    EXPECT_NE(tipWhileWaiting, idleTip);
    EXPECT_NE(tipWhileWaiting.find("nach dem laufenden Nachführzyklus"), std::string::npos);
    EXPECT_FALSE(askedInsideTheCycle);
    services.ui().verify(); // the calibration ran after the cycle
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->toolTip().toStdString(), idleTip);
}

// The calibration's result reaches the settings dialog and, with OK, the
// active setting, through the guide window's own hand-over: speeds told apart
// by their values, each mirror flag on its own.
TEST_F(GuideControlsTest, CalibrationReachesTheSettingsDialogAndTheActiveSetting)
{
    installGuideControls();
    FrmGuide frm;
    frm.load();
    auto& s = settings();
    const struct {
        ScopeBehaviour b;
        std::vector<double> speeds;
        const char* mirrorArt;
    } cases[] = {
        {{1.23f, 2.34f, 3.41f, 4.56f, 0.25f, true, false}, {1.2, 2.3, 3.4, 4.6}, "V"},
        {{4.44f, 3.33f, 2.22f, 1.11f, 0, false, true}, {4.4, 3.3, 2.2, 1.1}, "H"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mirrorArt);
        ShownSetting shown;
        answerSettingsDialog(shown);
        ASSERT_TRUE(showCalibration(&frm, std::string("Kal") + c.mirrorArt, c.b));
        ASSERT_TRUE(shown.seen);
        EXPECT_EQ(shown.speeds, c.speeds);
        EXPECT_EQ(shown.mirrorNS, c.b.mirrorNS);
        EXPECT_EQ(shown.mirrorEW, c.b.mirrorEW);
        EXPECT_FLOAT_EQ(s.GuidePixPerSecN, float(c.speeds[0]));
        EXPECT_FLOAT_EQ(s.GuidePixPerSecO, float(c.speeds[1]));
        EXPECT_FLOAT_EQ(s.GuidePixPerSecS, float(c.speeds[2]));
        EXPECT_FLOAT_EQ(s.GuidePixPerSecW, float(c.speeds[3]));
        EXPECT_EQ(s.Backlash, c.b.backlashMs());
        EXPECT_EQ(s.MirrorArt, c.mirrorArt);
    }

    // The button's whole way in demo mode: north moves the star down and
    // east to the left, so both flags; the speeds are demo mode's own.
    ShownSetting shown;
    answerSettingsDialog(shown);
    services.ui().expectInputContaining("Positionierverhalten", "Demo");
    frm.findChild<QPushButton*>("cmdTestScopeBehaviour")->click();
    services.ui().verify();
    ASSERT_TRUE(shown.seen);
    ASSERT_EQ(shown.speeds.size(), 4u);
    EXPECT_NEAR(shown.speeds[0], 5.6, 1.0);
    EXPECT_NEAR(shown.speeds[1], 3.2, 1.0);
    EXPECT_NEAR(shown.speeds[2], 7.85, 1.0);
    EXPECT_NEAR(shown.speeds[3], 5.3, 1.0);
    EXPECT_TRUE(shown.mirrorNS);
    EXPECT_TRUE(shown.mirrorEW);
    EXPECT_FLOAT_EQ(s.GuidePixPerSecO, float(shown.speeds[1]));
    EXPECT_EQ(s.MirrorArt, "K");
}

} // namespace
} // namespace kov::test
