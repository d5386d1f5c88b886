/*
 * Drives the guide settings dialog through its widgets, found by object name, and checks three
 * places a value can live: the dialog's editor, the INI file and the running settings(). A typed
 * text is taken over when its box is left, while check boxes act at once. Saving writes the file
 * only; OK also makes the shown setting the running one. Answers to message and input boxes have
 * to be queued before the click or focus change that asks for them.
 */
#include "guiding/settings/frm_guide_scope_set.h"
#include "guiding/settings/guide_set_info.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/guideset/guide_setting.h"
#include "core/ini/ini_access.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "platform/ini/profile.h"
#include "tests/core/dialogs/dialog_fixture.h"
#include "tests/support/test_support.h"

namespace kov {
namespace {

using test::writeFile;

// Zwei is the active entry and has Drei behind it, so deleting it shows whether the later entry
// moves up whole. Only Drei has a mirror flag and a tube type, which makes its values easy to
// recognize after a move or a copy.
const char* const kThree =
    "[GuideSetting]\nCount=3\nAktivSetting=2\n"
    "[GuideSetting01]\nSettingName=Eins\nBacklash=100\n"
    "[GuideSetting02]\nSettingName=Zwei\nBacklash=200\nGuidePixPerSecN=2,5\n"
    "[GuideSetting03]\nSettingName=Drei\nBacklash=300\nMirrorNS=1\nLeitRohrType=Newton\n";

class GuideScopeSetTest : public test::DialogTest {
protected:
    // Points the program at an INI file in the temporary folder and sets the guide time limits
    // that the dialog and the info labels are later expected to show.
    GuideScopeSetTest()
    {
        IniFile() = home.str() + "/Kovex_setting.ini";
        settings().GuideTimeMin = 100;
        settings().GuideTimeMax = 3000;
    }
    std::string file() const { return guideSettingsFile(); }
    // Reads straight from the file, past the dialog and settings(). The placeholder keeps a key
    // that is absent apart from one with an empty value.
    std::string stored(std::string_view section, std::string_view key) const
    {
        return readProfileString(file(), section, key).value_or("<missing>");
    }
    void click(QWidget& w, const char* button) { child<QPushButton>(w, button)->click(); }
    std::string comboText(QWidget& w, const char* name)
    {
        return child<QComboBox>(w, name)->currentText().toStdString();
    }

    // Numbers in the boxes and in the file are written with a comma here, as in 2,5.
    ScopedDecimalChar comma{','};
};

TEST_F(GuideScopeSetTest, FirstOpenWritesTheDefaultFileAndShowsIt)
{
    FrmGuideScopeSet dialog(nullptr, file());
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Einstellung: Nachführverhalten am Teleskop ");
    EXPECT_EQ(comboText(dialog, "cboScopeSetting"), "Default");
    EXPECT_EQ(comboText(dialog, "cboKorrFaktor"), "70");
    EXPECT_EQ(child<QLineEdit>(dialog, "txtLeitBrennweite")->text().toStdString(), "1000");
    EXPECT_EQ(child<QLineEdit>(dialog, "txtMaxGuideTime")->text().toStdString(), "3000");
    // The file is there as soon as the dialog is open; neither OK nor save has been clicked.
    EXPECT_EQ(stored("GuideSetting", "Count"), "1");
    EXPECT_EQ(stored("GuideSetting01", "LeitRohrType"), "Unnone");
}

// A value that is no number keeps the dialog usable: it opens with that
// value's default, says which value it replaced, and OK writes the repair.
TEST_F(GuideScopeSetTest, ADamagedValueOpensWithItsDefaultAndIsNamed)
{
    writeFile(file(),
              "[GuideSetting]\nCount=1\n[GuideSetting01]\nSettingName=Alt\nBacklash=viel\nGuideTime=300\n");
    services.ui().expectMsgBoxContaining("[GuideSetting01] Backlash=viel, ersetzt durch 0", MsgResult::Ok);
    std::string name, backlash, guideTime;
    // showGuideScopeSet blocks in the dialog's own event loop, so this zero timer, set beforehand,
    // fires inside it. It copies the shown texts out and clicks OK, which ends the loop; the
    // checks follow after the call.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        name = comboText(*dialog, "cboScopeSetting");
        backlash = comboText(*dialog, "cboBacklash");
        guideTime = comboText(*dialog, "cboGuideTime");
        click(*dialog, "cmdOK");
    });
    EXPECT_TRUE(showGuideScopeSet(nullptr));
    services.ui().verify();
    EXPECT_EQ(name, "Alt");
    EXPECT_EQ(backlash, "0");
    EXPECT_EQ(guideTime, "300");
    EXPECT_EQ(stored("GuideSetting01", "Backlash"), "0");
    // The sound value beside the damaged one is kept, and OK carries it into the running settings.
    EXPECT_EQ(settings().GuideTime, 300);
}

TEST_F(GuideScopeSetTest, DeleteCopyAndTypedNames)
{
    writeFile(file(), kThree);
    FrmGuideScopeSet dialog(nullptr, file());
    auto* combo = child<QComboBox>(dialog, "cboScopeSetting");
    EXPECT_EQ(comboText(dialog, "cboScopeSetting"), "Zwei");
    EXPECT_EQ(child<QLineEdit>(dialog, "txtPixPerSec")->text().toStdString(), "2,5");

    // Deleting the second of three: the former third moves up with its own values and is shown.
    services.ui().expectMsgBoxContaining("'Zwei' löschen?", MsgResult::Yes);
    click(dialog, "cmdDeleteScopeBehaviour");
    ASSERT_EQ(combo->count(), 2);
    // Indexes count from 0: Zwei was at 1, and Drei has moved from 2 into its place.
    EXPECT_EQ(dialog.editor().current(), 1u);
    EXPECT_EQ(comboText(dialog, "cboScopeSetting"), "Drei");
    EXPECT_EQ(comboText(dialog, "cboBacklash"), "300");
    EXPECT_TRUE(child<QCheckBox>(dialog, "chkMirrorNS")->isChecked());

    // A copy takes the values shown under the new name and becomes current.
    services.ui().expectInputCancel();
    click(dialog, "cmdCopieScopeBehaviour");
    EXPECT_EQ(combo->count(), 2);
    services.ui().expectInput("Kopie");
    click(dialog, "cmdCopieScopeBehaviour");
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(comboText(dialog, "cboScopeSetting"), "Kopie");
    // The copy is appended at index 2 and carries over fields of Drei, also the tube type.
    EXPECT_EQ(dialog.editor().settings()[2].LeitRohrType, "Newton");
    EXPECT_EQ(dialog.editor().settings()[2].Backlash, 300);

    // Deleting the last entry makes the new last one current.
    services.ui().expectMsgBox(MsgResult::Yes);
    click(dialog, "cmdDeleteScopeBehaviour");
    EXPECT_EQ(comboText(dialog, "cboScopeSetting"), "Drei");

    // A typed name: No restores the entry shown, Yes copies into it.
    combo->setEditText("Neu");
    services.ui().expectMsgBoxContaining("nach 'Neu' kopieren ?", MsgResult::No);
    // Setting the edit text alone asks nothing; the question comes when the combo box loses the
    // focus.
    leave(combo);
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(comboText(dialog, "cboScopeSetting"), "Drei");
    combo->setEditText("Neu");
    services.ui().expectMsgBox(MsgResult::Yes);
    leave(combo);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(dialog.editor().settings()[2].SettingName, "Neu");

    // The only entry cannot be deleted.
    services.ui().expectMsgBox(MsgResult::Yes).expectMsgBox(MsgResult::Yes);
    click(dialog, "cmdDeleteScopeBehaviour");
    click(dialog, "cmdDeleteScopeBehaviour");
    services.ui().expectMsgBoxContaining("die einzige Konfiguration", MsgResult::Ok);
    click(dialog, "cmdDeleteScopeBehaviour");
    EXPECT_EQ(combo->count(), 1);
    services.ui().verify();
}

TEST_F(GuideScopeSetTest, RangesWriteThroughAndLimitsApplyAtOnce)
{
    FrmGuideScopeSet dialog(nullptr, file());
    auto* backlash = child<QComboBox>(dialog, "cboBacklash");
    // 40000 lies above the allowed 32767: the box is reported and shows 0 afterwards. 700 is in
    // range and reaches the editor's entry as soon as the box is left.
    backlash->setEditText("40000");
    services.ui().expectMsgBoxContaining("Nur Werte von : 0 bis : 32767 erlaubt!", MsgResult::Ok);
    leave(backlash);
    EXPECT_EQ(backlash->currentText().toStdString(), "0");
    backlash->setEditText("700");
    leave(backlash);
    EXPECT_EQ(dialog.editor().settings()[0].Backlash, 700);

    auto* maxTime = child<QLineEdit>(dialog, "txtMaxGuideTime");
    maxTime->setText("2500");
    leave(maxTime);
    // Unlike the backlash, which went into the editor's entry, this limit goes directly into the
    // running settings.
    EXPECT_EQ(settings().GuideTimeMax, 2500); // before OK or Abbruch

    child<QCheckBox>(dialog, "chkMirrorEW")->click();
    EXPECT_TRUE(dialog.editor().settings()[0].MirrorEW);
    services.ui().verify();
}

// The mirror boxes set the shown setting however their state changes: toggled
// from outside (an accessibility client), by code or by a click.
TEST_F(GuideScopeSetTest, MirrorBoxesActHoweverTheirStateChanges)
{
    writeFile(file(), kThree);
    FrmGuideScopeSet dialog(nullptr, file());
    const struct {
        const char* box;
        // The pointer to the field lets one loop check both boxes, each against its own flag.
        bool GuideSetting::*field;
    } boxes[] = {{"chkMirrorEW", &GuideSetting::MirrorEW}, {"chkMirrorNS", &GuideSetting::MirrorNS}};
    // Looks up the current entry anew at each call. The written return type matters: without it
    // the lambda would return a copy of the setting.
    const auto shown = [&dialog]() -> const GuideSetting& {
        return dialog.editor().settings()[dialog.editor().current()];
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.box);
        auto* box = child<QCheckBox>(dialog, b.box);
        const bool before = box->isChecked();
        // Each of the three ways flips the state the previous one left, so a change that did not
        // reach the setting would fail the check right after it.
        ASSERT_TRUE(test::toggleFromOutside(box));
        ASSERT_NE(box->isChecked(), before);
        EXPECT_EQ(shown().*b.field, !before);
        box->setChecked(before);
        EXPECT_EQ(shown().*b.field, before);
        box->click();
        EXPECT_EQ(shown().*b.field, !before);
    }
}

TEST_F(GuideScopeSetTest, SaveKeepsTheRunningSettingOkTakesTheControls)
{
    writeFile(file(), kThree);
    // Loads the active entry of the file, number 2, into settings(), as a program start would.
    setAktGuideSetting();
    ASSERT_EQ(settings().SettingName, "Zwei");
    {
        FrmGuideScopeSet dialog(nullptr, file());
        // Switches to Drei, so that saving changes both the active number in the file and a value
        // of that entry.
        child<QComboBox>(dialog, "cboScopeSetting")->setCurrentIndex(2);
        child<QComboBox>(dialog, "cboKorrFaktor")->setEditText("0");
        leave(child<QComboBox>(dialog, "cboKorrFaktor"));
        click(dialog, "cmdSaveSetting");
        dialog.reject(); // "&Abbruch" after "&Speichern"
    }
    // The file now names entry 3 while the program still runs with Zwei; the change arrives only
    // when the file is loaded again.
    EXPECT_EQ(settings().SettingName, "Zwei");
    EXPECT_EQ(stored("GuideSetting", "AktivSetting"), "3");
    EXPECT_EQ(stored("GuideSetting03", "GuideKorrFaktor"), "0");
    setAktGuideSetting(); // the next start
    EXPECT_EQ(settings().SettingName, "Drei");
    // A stored 0 is a real value and must not be replaced by the default of 70.
    EXPECT_EQ(settings().GuideKorrFaktor, 0.0f);
    // Drei has only the north-south mirror set, which gives V. With the east-west box clicked as
    // well, the result further down is K.
    EXPECT_EQ(settings().MirrorArt, "V");

    FrmGuideScopeSet dialog(nullptr, file());
    child<QLineEdit>(dialog, "txtPixPerSec")->setText("12,5"); // typed, box still focused
    child<QCheckBox>(dialog, "chkMirrorEW")->click();
    // The text box was never left, so OK itself has to read the controls; otherwise 12,5 would be
    // lost.
    click(dialog, "cmdOK");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(settings().GuidePixPerSecN, 12.5f);
    EXPECT_EQ(settings().MirrorArt, "K");
    EXPECT_EQ(stored("GuideSetting03", "GuidePixPerSecN"), "12,5");
    EXPECT_EQ(stored("GuideSetting03", "MirrorEW"), "1");
}

TEST_F(GuideScopeSetTest, CaptionAndLabelsFollowTheActiveSetting)
{
    // There is no file yet, so the caption shows the name of the default setting.
    setAktGuideSetting();
    EXPECT_EQ(guideFormCaption(), "Nachführung:  Default");
    FrmGuideScopeSet dialog(nullptr, file());
    services.ui().expectInput("Refraktor");
    // The copy is made first so that the speeds and the mirror box below change Refraktor and not
    // Default.
    click(dialog, "cmdCopieScopeBehaviour");
    const std::pair<const char*, const char*> speeds[] = {
        {"0", "1,25"}, {"1", "2,25"}, {"2", "0,5"}, {"3", "3"}};
    // Four line edits share this object name, so only their position in the list tells them apart.
    const auto boxes = dialog.findChildren<QLineEdit*>("txtPixPerSec");
    for (const auto& [index, value] : speeds)
        boxes[std::stoi(index)]->setText(value);
    child<QCheckBox>(dialog, "chkMirrorEW")->click();
    click(dialog, "cmdOK");
    EXPECT_EQ(guideFormCaption(), "Nachführung:  Refraktor");
    const GuideSetInfo info = guideSetInfo();
    // The boxes run N, E, S, W but the label N, S, E, W: box 2 with 0,5 comes second and box 1
    // with 2,25 third. 1,25 becomes 1,2 and 2,25 becomes 2,2.
    EXPECT_EQ(info.lblMoveSpeedNSEW, "1,2/0,5/2,2/3,0"); // N/S/E/W, one decimal, halves to even
    EXPECT_EQ(info.lblMirror, "E<->W");
    // These are the limits set in the fixture's constructor.
    EXPECT_EQ(info.lblMinMaxControlTime, "100/3000");
    EXPECT_EQ(info.lblKorrPerc, "70");
    EXPECT_EQ(info.lblName, "Refraktor");
}

} // namespace
} // namespace kov
