// The window wires its controls to the rules: names, typing, choosing and closing.
#include "telescope/optics/frm_calc_ccd_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/settings/settings.h"
#include "tests/support/test_support.h"
#include "tests/telescope/optics/optics_fixture.h"

namespace kov::test {
namespace {

using FrmCalcCCDFieldTest = OpticsTest;

// The lookups by type and object name are the test in the two loops; their results are not used.
// The number in parentheses is the box's place in its group: 0 for degrees or hours, 1 for
// minutes, 2 for seconds.
TEST_F(FrmCalcCCDFieldTest, ControlsCarryTheirNamesAndShowTheLoad)
{
    FrmCalcCCDField w;
    EXPECT_EQ(w.objectName(), "frmCalcCCDField");
    EXPECT_EQ(w.windowTitle(), "Optik / CCD-Feld");
    for (const char* name : {"txtDiameter",      "txtBweite",        "txtEffBweite",   "txtF",
                             "txtResX",          "txtResY",          "txtPixelX",      "txtPixelY",
                             "txtCCDFieldX",     "txtCCDFieldY",     "txtPixelXReal",  "txtPixelYReal",
                             "txtCCDFieldXReal", "txtCCDFieldYReal", "txtXresReal",    "txtYresReal",
                             "txtEpoche",        "txtPxWidth(2)",    "txtPxHeight(0)", "txtCCDX(1)",
                             "txtCCDY(2)",       "txtRektas(0)",     "txtDeklin(1)",   "txtImagRot(2)"})
        child<QLineEdit>(w, name);
    for (const char* name : {"cmdNeu", "cmdDel", "cmdSave", "cmdEnd", "cmdCancel"})
        child<QPushButton>(w, name);
    EXPECT_EQ(child<QComboBox>(w, "cboOptik")->currentText(), "My Optic");
    EXPECT_EQ(child<QComboBox>(w, "cboKamera")->count(), 2);
    EXPECT_EQ(child<QComboBox>(w, "cboBinning")->currentText(), "1x1");
    // The chip is 21' 35.7" wide through the default optic, so the minutes box holds 21.
    EXPECT_EQ(child<QLineEdit>(w, "txtCCDX(1)")->text(), "21");
    EXPECT_TRUE(child<QCheckBox>(w, "chkHeaderUpdate")->isChecked());
}

TEST_F(FrmCalcCCDFieldTest, TypingAndChoosingRecomputeTheField)
{
    FrmCalcCCDField w;
    auto* eff = child<QLineEdit>(w, "txtEffBweite");
    // Selecting the old text first lets the typed digits replace it; otherwise they would be added
    // to the 1100 already there.
    eff->selectAll();
    QTest::keyClicks(eff, "550");
    // The default diameter is 100, so 550 gives 5.5, and one pixel covers arctan(0.009 / 550), or
    // 3.38". CStrDouble supplies the user's decimal separator.
    EXPECT_EQ(child<QLineEdit>(w, "txtF")->text().toStdString(), CStrDouble(5.5));
    EXPECT_EQ(child<QLineEdit>(w, "txtPxWidth(2)")->text().toStdString(), CStrDouble(3.38));
    // Emptying the box puts "1" in, selected, so the next key types over it.
    eff->selectAll();
    QTest::keyClick(eff, Qt::Key_Backspace);
    EXPECT_EQ(eff->text(), "1");
    QTest::keyClicks(eff, "2200");
    EXPECT_EQ(eff->text(), "2200");
    EXPECT_EQ(w.logic().optics()[0].BrennweiteEff, 2200.0f);

    auto* kamera = child<QComboBox>(w, "cboKamera");
    // Qt sends activated only when the user picks an entry, not on setCurrentIndex, so the test
    // sends it by hand.
    kamera->setCurrentIndex(1);
    emit kamera->activated(1);
    // Choosing the model brings its stored binning along, here 2x2, which halves 3072 columns to
    // 1536.
    EXPECT_EQ(child<QComboBox>(w, "cboBinning")->currentText(), "2x2");
    EXPECT_EQ(child<QLineEdit>(w, "txtXresReal")->text(), "1536");
}

TEST_F(FrmCalcCCDFieldTest, OrientationBoxesFilterKeysAndCheckTheirRange)
{
    FrmCalcCCDField w;
    auto* hours = child<QLineEdit>(w, "txtRektas(0)");
    hours->clear();
    // The hours box drops the minus and the letter as they are typed, leaving "12". The degrees
    // box below takes a minus, because declinations go down to -90.
    QTest::keyClicks(hours, "-1x2");
    EXPECT_EQ(hours->text(), "12");
    auto* degrees = child<QLineEdit>(w, "txtDeklin(0)");
    degrees->clear();
    QTest::keyClicks(degrees, "-95");
    // The range is checked when the box loses the focus, not while typing: -95 is below the
    // minimum, so the message appears and -90 replaces it.
    leave(degrees);
    EXPECT_EQ(services.ui().messages().back(), "Nur Werte von : -90 bis : 90 erlaubt!");
    EXPECT_EQ(degrees->text(), "-90");

    child<QPushButton>(w, "cmdEnd")->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // The minutes and seconds are still 0 from the load, so the frame gets whole hours and degrees
    // times 3600.
    EXPECT_EQ(frameGlobals().objCCDDefaultFrame.Rektas, 12 * 3600.0);
    EXPECT_EQ(frameGlobals().objCCDDefaultFrame.Deklin, -90 * 3600.0);
}

// The header switch, toggled from outside the program (an accessibility client
// changes the state without a click), takes effect at once as a click does,
// and stays when the window is left with "Abbruch".
TEST_F(FrmCalcCCDFieldTest, TheHeaderSwitchFollowsItsStateHoweverItChanges)
{
    settings().HeaderUpdate = true;
    // Each value is the opposite of the one before, starting from true, so every pass is a real
    // change.
    for (const bool on : {false, true, false}) {
        SCOPED_TRACE(on);
        FrmCalcCCDField w;
        auto* box = child<QCheckBox>(w, "chkHeaderUpdate");
        // A new window loads the setting, so this also shows that the value from the last pass
        // outlived the cancelled window.
        ASSERT_EQ(box->isChecked(), !on);
        ASSERT_TRUE(toggleFromOutside(box));
        EXPECT_EQ(settings().HeaderUpdate, on);
        child<QPushButton>(w, "cmdCancel")->click();
        EXPECT_EQ(settings().HeaderUpdate, on);
    }
}

} // namespace
} // namespace kov::test
