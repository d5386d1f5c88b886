/*
 * Checks the port setting dialog by filling the shared settings, constructing the dialog, which
 * loads from them, working its widgets by object name and reading the shared state back. The
 * mirror boxes and chkNoTalvoControl write through at once, whereas the model, cooling, guider and
 * telescope values are stored by OK (cmdEnd). Changing an already chosen model first brings up a
 * question, and its answer decides about the other values too. The hidden test buttons are checked
 * with recording functions in place of the camera library, and the last test calls the rules
 * behind the dialog without any widgets.
 */
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include "acquisition/portsetting/camera_state.h"
#include "acquisition/talvolink/talvo_link.h"
#include "tests/acquisition/portsetting/portsetting_fixture.h"

namespace kov::test {
namespace {

using Model = PortSettingTest;

// Compared character for character with the box, \r being its line break.
const char* const kQuestion = "Sie haben eine Änderung der Hardware vorgenommen.Es ist notwendig, daß das "
                              "Programm beendet wird !\rWollen Sie die Änderung übernehmen und das Programm "
                              "beenden ?";

TEST_F(Model, LoadListsTheModelsAndShowsVersionAndSettings)
{
    // The byte holds tenths: 17 is shown as 1.7.
    cameraConnectionState().Version = 17;
    selectCamType(23);
    cameraTables().cam(23).MirrorY = true;
    settings().AutoCooling = true;
    FrmPortSetting d;
    EXPECT_EQ(d.windowTitle().toStdString(), "Geräteeinstellung");
    EXPECT_EQ(child<QLabel>(d, "lblVersion")->text().toStdString(), "USB-Softwareversion: 1.7");
    auto* list = child<QComboBox>(d, "cboKamera");
    ASSERT_EQ(list->count(), 5);
    EXPECT_EQ(list->itemText(0).toStdString(), "TALVO402");
    EXPECT_EQ(list->itemText(4).toStdString(), "TALVO6303");
    // Models are numbered from 21 in list order, so 23 is index 2.
    EXPECT_EQ(list->currentIndex(), 2);
    EXPECT_FALSE(child<QCheckBox>(d, "chkCCDMirror")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(d, "chkCCDMirrorY")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(d, "chkAutoKuehlung")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(d, "chkGuider")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(d, "optTeleskopType(0)")->isChecked());
    // isHidden tells the widget's own state; isVisible would also be false for everything inside a
    // dialog that has not been shown.
    EXPECT_TRUE(child<QGroupBox>(d, "fraParkposi")->isHidden());
    EXPECT_FALSE(child<QCheckBox>(d, "chkAktivateScope")->isEnabled());
    for (const char* b :
         {"cmdTest(0)", "cmdTest(1)", "cmdAmp(0)", "cmdAmp(1)", "cmdShutter(0)", "cmdShutter(1)"})
        EXPECT_TRUE(child<QPushButton>(d, b)->isHidden()) << b;
}

TEST_F(Model, VersionIsShownInTenthsWithAPoint)
{
    // A decimal comma is set to prove that the version keeps its point whatever the number format.
    ScopedDecimalChar comma(',');
    // Covers both ends of the byte, 0 and 255, and a whole number that must keep its .0.
    for (auto [byte, text] : {std::pair{17, "1.7"}, {20, "2.0"}, {255, "25.5"}, {0, "0.0"}}) {
        cameraConnectionState().Version = static_cast<uint8_t>(byte);
        FrmPortSetting d;
        EXPECT_EQ(child<QLabel>(d, "lblVersion")->text().toStdString(),
                  std::string("USB-Softwareversion: ") + text);
    }
}

TEST_F(Model, WithoutAModelTheFirstIsPreselectedAndOkTakesItWithoutAQuestion)
{
    // No model was chosen before, so taking index 0, model 21, is no change of hardware and brings
    // no question. DialogOK is still set, because a model was newly taken.
    FrmPortSetting d;
    EXPECT_EQ(child<QComboBox>(d, "cboKamera")->currentIndex(), 0);
    click(d, "cmdEnd");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(cameraTables().AktTyp, 21);
    EXPECT_TRUE(dialogState().DialogOK);
    EXPECT_TRUE(services.ui().transcript().empty());
}

TEST_F(Model, MirrorBoxesFollowTheListAndActAtOnceEvenWhenCancelled)
{
    selectCamType(21);
    // The mirrored model is not the active one, which shows that the boxes follow the list
    // selection and not AktTyp.
    cameraTables().cam(24).MirrorX = true;
    FrmPortSetting d;
    auto* x = child<QCheckBox>(d, "chkCCDMirror");
    child<QComboBox>(d, "cboKamera")->setCurrentIndex(3); // TALVO3200
    EXPECT_TRUE(x->isChecked());
    EXPECT_TRUE(x->isEnabled());
    // Goes straight into the table of the selected model, 21 + 3 = 24, before any button is
    // pressed.
    x->setChecked(false);
    child<QCheckBox>(d, "chkCCDMirrorY")->setChecked(true);
    child<QCheckBox>(d, "chkNoTalvoControl")->setChecked(true);
    EXPECT_FALSE(cameraTables().cam(24).MirrorX);
    EXPECT_TRUE(cameraTables().cam(24).MirrorY);
    EXPECT_TRUE(cameraConnectionState().NoTalvoControl);
    click(d, "cmdCancel");
    EXPECT_EQ(d.result(), QDialog::Rejected);
    // Cancel does not take the mirror setting back; only the model selection is dropped.
    EXPECT_TRUE(cameraTables().cam(24).MirrorY);
    EXPECT_FALSE(cameraTables().cam(21).MirrorY);
    EXPECT_EQ(cameraTables().AktTyp, 21);
    EXPECT_FALSE(dialogState().DialogOK);
}

TEST_F(Model, OkStoresTheBoxesTheTelescopeTypeAndTheParkPosition)
{
    ScopedDecimalChar comma(',');
    selectCamType(22);
    // With a driver stored, selecting type 1 below opens no chooser.
    settings().AscomScopeName = "Kovalo.Simulator";
    FrmPortSetting d;
    EXPECT_EQ(child<QLineEdit>(d, "txtParkAlt")->text().toStdString(), "10");
    child<QCheckBox>(d, "chkGuider")->setChecked(true);
    child<QCheckBox>(d, "chkAutoKuehlung")->setChecked(true);
    child<QRadioButton>(d, "optTeleskopType(1)")->setChecked(true);
    EXPECT_FALSE(child<QGroupBox>(d, "fraParkposi")->isHidden());
    auto* scope = child<QCheckBox>(d, "chkAktivateScope");
    // The box can be used only with a telescope type selected; under type 0 it is disabled.
    ASSERT_TRUE(scope->isEnabled());
    scope->setChecked(true);
    child<QLineEdit>(d, "txtParkAlt")->setText("45");
    child<QLineEdit>(d, "txtParkAtz")->setText("270");
    click(d, "cmdEnd");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const Settings& s = settings();
    EXPECT_TRUE(s.USB_Number);
    EXPECT_TRUE(s.AutoCooling);
    EXPECT_TRUE(s.ScopeEnable);
    EXPECT_EQ(s.ScopeType, 1);
    EXPECT_DOUBLE_EQ(s.AscomParkAlt, 45);
    EXPECT_DOUBLE_EQ(s.AscomParkAtz, 270);
    // OK was pressed, but the model stayed 22: DialogOK reports a newly taken model, not a closed
    // dialog.
    EXPECT_FALSE(dialogState().DialogOK);
    EXPECT_EQ(ownDriverCreated, 0); // a driver was stored: no chooser
}

TEST_F(Model, AModelChangeAsksForTheRestart)
{
    struct Case {
        MsgResult answer;
        bool closes, dialogOK;
        int aktTyp;
    };
    // Yes stores everything and sets DialogOK. No also closes the dialog as accepted but drops all
    // changes, AutoCooling included. Cancel stores nothing and keeps the dialog open.
    for (const Case& c : {Case{MsgResult::Yes, true, true, 25}, Case{MsgResult::No, true, false, 22},
                          Case{MsgResult::Cancel, false, false, 22}}) {
        // Set again for each case, because the Yes case leaves model 25 and cooling switched on.
        selectCamType(22);
        settings().AutoCooling = false;
        settings().ScopeType = 0;
        FrmPortSetting d;
        child<QComboBox>(d, "cboKamera")->setCurrentIndex(4);
        child<QCheckBox>(d, "chkAutoKuehlung")->setChecked(true);
        // Must be registered before the click, since the box is answered while the click is being
        // handled.
        services.ui().expectMsgBox(c.answer);
        click(d, "cmdEnd");
        const DialogRecord& box = services.ui().transcript().back();
        EXPECT_EQ(box.text, kQuestion);
        EXPECT_EQ(box.buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(d.result() == QDialog::Accepted, c.closes);
        EXPECT_EQ(dialogState().DialogOK, c.dialogOK);
        EXPECT_EQ(cameraTables().AktTyp, c.aktTyp);
        EXPECT_EQ(settings().AutoCooling, c.answer == MsgResult::Yes);
        if (!c.closes) {
            EXPECT_EQ(child<QComboBox>(d, "cboKamera")->currentIndex(), 4); // the new selection stays
        }
    }
}

TEST_F(Model, ChangedTelescopeTypeClosesAnOpenHandBoxOnOk)
{
    selectCamType(21);
    settings().ScopeType = 1;
    settings().AscomScopeName = "Kovalo.LX200";
    // The hand box is open before the type changes; that is what makes OK bring up a message and
    // close it.
    openHandBox();
    FrmPortSetting d;
    // Ticked first, so that the switch to type 0 has something to clear.
    child<QCheckBox>(d, "chkAktivateScope")->setChecked(true);
    child<QRadioButton>(d, "optTeleskopType(0)")->setChecked(true);
    EXPECT_FALSE(child<QCheckBox>(d, "chkAktivateScope")->isChecked());
    // The box only informs: its one answer is Ok, and the hand box is closed in any case.
    services.ui().expectMsgBox(MsgResult::Ok);
    click(d, "cmdEnd");
    EXPECT_EQ(services.ui().messages().back(),
              "Die Teleskopeinstellung wurde geändert, wärend das Teleskopfenster offen war!\r"
              "Das Teleskopfenster wird geschlossen!");
    EXPECT_EQ(handBoxUnloads, 1);
    EXPECT_EQ(settings().ScopeType, 0);
    EXPECT_FALSE(settings().ScopeEnable);
}

TEST_F(Model, ParkBoxesTakeDigitsOnlyAndCheckTheirRange)
{
    settings().ScopeType = 1;
    settings().AscomScopeName = "Kovalo.Simulator";
    FrmPortSetting d;
    auto* alt = child<QLineEdit>(d, "txtParkAlt");
    auto* atz = child<QLineEdit>(d, "txtParkAtz");
    alt->clear();
    // Sent key by key so that the input filter sees each one. Minus, comma, point and x are
    // dropped, which leaves 459.
    QTest::keyClicks(alt, "-4,5.x9");
    EXPECT_EQ(alt->text().toStdString(), "459");
    services.ui().expectMsgBox(MsgResult::Ok);
    // The range is checked on leaving the box, not while typing: 459 is above 90, so the message
    // comes and the box goes to 0.
    leave(alt);
    EXPECT_EQ(services.ui().messages().back(), "Nur Werte von : 0 bis : 90 erlaubt!");
    EXPECT_EQ(alt->text().toStdString(), "0");
    // setText passes by the key filter, but the range check on leaving still applies, and 361 is
    // one too many.
    atz->setText("361");
    services.ui().expectMsgBox(MsgResult::Ok);
    leave(atz);
    EXPECT_EQ(services.ui().messages().back(), "Nur Werte von : 0 bis : 360 erlaubt!");
    // Still out of range when OK is pressed: the message again, and the dialog stays.
    atz->setText("400");
    services.ui().expectMsgBoxContaining("bis : 360", MsgResult::Ok);
    click(d, "cmdEnd");
    EXPECT_EQ(d.result(), 0);
    // The refused OK stored nothing: neither 361 nor 400 reached the settings.
    EXPECT_DOUBLE_EQ(settings().AscomParkAtz, 180);
}

// One counter per command. They lie outside the test so that the functions put into the camera
// link can count without capturing anything.
uint8_t g_calls[6];
uint8_t rec(int i)
{
    ++g_calls[i];
    return 1;
}

TEST_F(Model, TestButtonsAppearOnDoubleClickAndSendTheirCommands)
{
    auto& c = talvoLink();
    c.USB_TestOn = [] { return rec(0); };
    c.USB_TestOff = [] { return rec(1); };
    c.USB_AmpOn = [] { return rec(2); };
    c.USB_AmpOff = [] { return rec(3); };
    c.USB_OpenShutter = [] { return rec(4); };
    c.USB_CloseShutter = [] { return rec(5); };
    // The counters outlive a test, so a repeated run would otherwise start with old counts.
    std::fill(std::begin(g_calls), std::end(g_calls), 0);
    FrmPortSetting d;
    // The buttons stay hidden until the version label is double-clicked.
    QTest::mouseDClick(child<QLabel>(d, "lblVersion"), Qt::LeftButton);
    const char* buttons[] = {"cmdTest(0)", "cmdTest(1)",    "cmdAmp(0)",
                             "cmdAmp(1)",  "cmdShutter(0)", "cmdShutter(1)"};
    // The index ties each button to its function: buttons[i] must raise g_calls[i]. The order of
    // the names therefore has to match the numbers given to rec above. A count of exactly 1 also
    // shows that no earlier button sent this command.
    for (int i = 0; i < 6; ++i) {
        auto* b = child<QPushButton>(d, buttons[i]);
        EXPECT_FALSE(b->isHidden());
        b->click();
        EXPECT_EQ(g_calls[i], 1) << buttons[i];
    }
    EXPECT_EQ(child<QPushButton>(d, "cmdShutter(0)")->text().toStdString(), "Shutter O");
}

TEST_F(Model, ATestButtonWithoutTheCameraLibraryReportsTheMissingDriver)
{
    talvoLink().libraryPath = home.str() + "/libtalvo.so"; // not there
    FrmPortSetting d;
    QTest::mouseDClick(child<QLabel>(d, "lblVersion"), Qt::LeftButton);
    // Expected only now: revealing the buttons needs no library, and its absence is noticed when
    // the first command is sent.
    services.ui().expectMsgBox(MsgResult::Ok);
    click(d, "cmdAmp(0)");
    EXPECT_EQ(services.ui().messages().back(), "Treiber für USB-Kamera nicht gefunden.");
}

// Works on the rules directly, because the park boxes of the dialog let no letters through from
// the keyboard.
TEST_F(Model, AParkAngleThatIsNoNumberOnOkChangesNothing)
{
    selectCamType(21);
    PortSetting rules;
    rules.Form_Load();
    rules.chkAutoKuehlung = true;
    // Index 2 selects model 23, so there is a model change as well as a cooling change that could
    // be stored by mistake.
    rules.cboKamera_Click(2);
    rules.txtParkAlt = "abc";
    // A single box is expected: the unreadable number is reported and the question about changed
    // hardware does not follow.
    services.ui().expectMsgBox(MsgResult::Ok);
    EXPECT_FALSE(rules.cmdEnd_Click());
    // rfind with position 0 tests the beginning only; what follows the line break is left open.
    EXPECT_EQ(services.ui().messages().back().rfind("Fehler beim speicher der Werte!\r", 0), 0u);
    // The park angles must be converted before the first value is stored, otherwise a failed OK
    // would leave half the changes behind.
    EXPECT_EQ(cameraTables().AktTyp, 21);
    EXPECT_FALSE(settings().AutoCooling);
    EXPECT_FALSE(dialogState().DialogOK);
}

} // namespace
} // namespace kov::test
