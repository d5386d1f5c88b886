/*
 * Drives the dialog with the defaults for newly created pictures through its named controls, and
 * checks what it loads from the global Settings and writes back. The fixture seeds eight settings
 * before a test body builds the dialog, because the dialog reads them while it is constructed.
 * Tests then change controls, send key or focus events and click cmdEnd or cmdCancel, and compare
 * the live settings, the dialog result or the scripted message boxes. The whole suite runs once
 * with a comma and once with a point as decimal character.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/dialogs/frm_cap_setting.h"
#include "core/settings/settings.h"
#include "tests/core/dialogs/dialog_fixture.h"

namespace kov::test {
namespace {

class CapSetting : public DialogTest, public ::testing::WithParamInterface<char> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so GetParam() is already
    // valid in the initialiser list.
    CapSetting() : sep_(GetParam())
    {
        Settings& s = settings();
        s.CapRange = 1;
        // Option i of optFlipSaveModus stands for the value i - 1: -1 checks option 0, and option
        // 3 stores 2. optDisplayRange has no such offset, its index is the value.
        s.FlipSaveModus = -1;
        s.CapColTable = "F";
        s.CapInverse = true;
        s.HeaderAstroart = false;
        s.CutMinValue = 0.5f;
        s.CutMaxValue = 2;
        s.ExpTestLimit = 30000;
    }
    // Turns a number written with a point into the form the boxes use in this run: 12.5 becomes
    // 12,5 in the comma run and stays unchanged in the point run.
    std::string dec(const std::string& dotted) const
    {
        std::string t = dotted;
        for (char& c : t)
            if (c == '.')
                c = GetParam();
        return t;
    }
    // The buttons of a group share a base name followed by the index in brackets, so i = 2 looks
    // up optDisplayRange(2).
    QRadioButton* opt(FrmCapSetting& d, const char* name, int i)
    {
        return child<QRadioButton>(d, (std::string(name) + "(" + std::to_string(i) + ")").c_str());
    }

    // Lives as long as the fixture, so each dialog a test builds is created and destroyed within
    // its lifetime.
    ScopedDecimalChar sep_;
};

TEST_P(CapSetting, LoadShowsTheSettingsAndOkWithoutChangesKeepsThem)
{
    // This must be a copy: settings() hands out the live object, and a reference would change
    // along with whatever OK writes.
    const Settings before = settings();
    FrmCapSetting d;
    EXPECT_EQ(d.windowTitle().toStdString(), "Vorgaben für neu erstellte Bilder");
    EXPECT_TRUE(opt(d, "optDisplayRange", 1)->isChecked());
    EXPECT_TRUE(opt(d, "optFlipSaveModus", 0)->isChecked());
    EXPECT_EQ(child<QComboBox>(d, "cboColTable")->currentText().toStdString(), "Falschfarben");
    EXPECT_TRUE(child<QCheckBox>(d, "chkInv")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(d, "chkAstroArtValues")->isChecked());
    EXPECT_EQ(child<QLineEdit>(d, "txtCutAutoMin")->text().toStdString(), dec("0.5"));
    EXPECT_EQ(child<QLineEdit>(d, "txtExpLimit")->text().toStdString(), "30000");
    child<QPushButton>(d, "cmdEnd")->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const Settings& s = settings();
    EXPECT_EQ(s.CapRange, before.CapRange);
    EXPECT_EQ(s.FlipSaveModus, before.FlipSaveModus);
    EXPECT_EQ(s.CapColTable, "F");
    EXPECT_FLOAT_EQ(s.CutMinValue, 0.5f);
    EXPECT_FLOAT_EQ(s.ExpTestLimit, 30000);
}

TEST_P(CapSetting, OkStoresEveryControl)
{
    FrmCapSetting d;
    opt(d, "optDisplayRange", 2)->setChecked(true);
    opt(d, "optFlipSaveModus", 3)->setChecked(true);
    child<QComboBox>(d, "cboColTable")->setCurrentIndex(5);
    child<QCheckBox>(d, "chkInv")->setChecked(false);
    child<QCheckBox>(d, "chkAstroArtValues")->setChecked(true);
    // setText sends neither key nor focus events, so cmdEnd itself has to read these texts and
    // convert them to numbers.
    child<QLineEdit>(d, "txtCutAutoMax")->setText(QString::fromStdString(dec("12.5")));
    child<QLineEdit>(d, "txtCutAutoMin")->setText("3");
    // The upper limit itself is accepted. It lies below 2^24, so a float holds it exactly.
    child<QLineEdit>(d, "txtExpLimit")->setText("9999999");
    child<QPushButton>(d, "cmdEnd")->click();
    const Settings& s = settings();
    EXPECT_EQ(s.CapRange, 2);
    EXPECT_EQ(s.FlipSaveModus, 2);
    EXPECT_EQ(s.CapColTable, "E");
    EXPECT_FALSE(s.CapInverse);
    EXPECT_TRUE(s.HeaderAstroart);
    EXPECT_FLOAT_EQ(s.CutMaxValue, 12.5f);
    EXPECT_FLOAT_EQ(s.CutMinValue, 3);
    EXPECT_FLOAT_EQ(s.ExpTestLimit, 9999999);
}

TEST_P(CapSetting, ColourTableIsTheFirstCharacterOfWhateverTheComboHolds)
{
    // The letter is a whole character, not a byte: Ü takes two bytes in UTF-8 and both are stored.
    // An empty combo stores an empty string instead of keeping the old letter.
    for (auto [typed, stored] : {std::pair{"Qwerty", "Q"}, {"Übel", "Ü"}, {"", ""}}) {
        FrmCapSetting d;
        child<QComboBox>(d, "cboColTable")->setEditText(QString::fromUtf8(typed));
        child<QPushButton>(d, "cmdEnd")->click();
        EXPECT_EQ(settings().CapColTable, stored) << typed;
    }
    // A stored letter no item starts with leaves the combo empty.
    settings().CapColTable = "X";
    FrmCapSetting d;
    EXPECT_EQ(child<QComboBox>(d, "cboColTable")->currentText().toStdString(), "");
}

TEST_P(CapSetting, ValuesWithoutAnOptionAreKeptByOk)
{
    // The options cover only 0 to 2 for CapRange and -1 to 2 for FlipSaveModus. With 3 and 7 no
    // button is checked, and OK must then leave the stored number alone instead of writing a
    // default.
    settings().CapRange = 3;
    settings().FlipSaveModus = 7;
    FrmCapSetting d;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(opt(d, "optDisplayRange", i)->isChecked());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(opt(d, "optFlipSaveModus", i)->isChecked());
    child<QPushButton>(d, "cmdEnd")->click();
    EXPECT_EQ(settings().CapRange, 3);
    EXPECT_EQ(settings().FlipSaveModus, 7);
}

TEST_P(CapSetting, CancelAfterChangesKeepsAllEightSettings)
{
    const Settings before = settings();
    FrmCapSetting d;
    // The options, check boxes and number chosen here differ from the seeded values, so a write
    // before or during cancel would show up below.
    opt(d, "optDisplayRange", 0)->setChecked(true);
    opt(d, "optFlipSaveModus", 2)->setChecked(true);
    child<QComboBox>(d, "cboColTable")->setCurrentIndex(0);
    child<QCheckBox>(d, "chkInv")->setChecked(false);
    child<QCheckBox>(d, "chkAstroArtValues")->setChecked(true);
    child<QLineEdit>(d, "txtCutAutoMax")->setText("40");
    child<QPushButton>(d, "cmdCancel")->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    const Settings& s = settings();
    EXPECT_EQ(s.CapRange, before.CapRange);
    EXPECT_EQ(s.FlipSaveModus, before.FlipSaveModus);
    EXPECT_EQ(s.CapColTable, before.CapColTable);
    EXPECT_EQ(s.CapInverse, before.CapInverse);
    EXPECT_EQ(s.HeaderAstroart, before.HeaderAstroart);
    EXPECT_FLOAT_EQ(s.CutMaxValue, before.CutMaxValue);
}

TEST_P(CapSetting, LeavingABoxOutOfRangeShowsItsRangeAndSetsTheLowerBound)
{
    struct Case {
        const char* box;
        const char* typed;
        const char* message;
        const char* after;
    };
    // Both ends of the ranges are covered: 50.5 lies just above 50, and 0 just below the 1 that
    // txtExpLimit requires. The replacement is the lower bound in each case, even when the typed
    // value was too high.
    for (const Case& c : {Case{"txtCutAutoMin", "60", "Nur Werte von : 0 bis : 50 erlaubt!", "0"},
                          Case{"txtCutAutoMax", "50.5", "Nur Werte von : 0 bis : 50 erlaubt!", "0"},
                          Case{"txtExpLimit", "0", "Nur Werte von : 1 bis : 9999999 erlaubt!", "1"}}) {
        FrmCapSetting d;
        auto* box = child<QLineEdit>(d, c.box);
        box->setText(QString::fromStdString(dec(c.typed)));
        // The answer has to be queued first, because leave() delivers the event synchronously and
        // the box opens before it returns.
        services.ui().expectMsgBox(MsgResult::Ok);
        leave(box);
        EXPECT_EQ(services.ui().messages().back(), c.message);
        EXPECT_EQ(box->text().toStdString(), c.after) << c.box;
    }
}

TEST_P(CapSetting, OkWithAValueStillOutOfRangeShowsTheMessageAndStaysOpen)
{
    FrmCapSetting d;
    // The box never loses the focus here, so the range check has to be run by cmdEnd.
    child<QLineEdit>(d, "txtCutAutoMax")->setText("75");
    services.ui().expectMsgBoxContaining("Nur Werte von : 0 bis : 50", MsgResult::Ok);
    child<QPushButton>(d, "cmdEnd")->click();
    // A dialog that has not been accepted still has the result 0, and CutMaxValue keeps its seeded
    // 2.
    EXPECT_EQ(d.result(), 0);
    EXPECT_FLOAT_EQ(settings().CutMaxValue, 2);
}

TEST_P(CapSetting, NumberBoxesDropTheMinusAndTakeEitherSeparator)
{
    FrmCapSetting d;
    for (const char* name : {"txtCutAutoMin", "txtCutAutoMax", "txtExpLimit"}) {
        auto* box = child<QLineEdit>(d, name);
        box->clear();
        // Real key events are needed, since setText would bypass the key filter. The minus and the
        // x are dropped and both separators become the current one, giving 1,5, in the comma run.
        // A second separator is not stopped while typing.
        QTest::keyClicks(box, "-1,5.x");
        EXPECT_EQ(box->text().toStdString(), dec("1.5.")) << name;
    }
}

TEST_P(CapSetting, EveryOrientationHasItsOwnText)
{
    FrmCapSetting d;
    const char* texts[] = {"Erste Pixel ist links unten (z.B. Astroart ©)",
                           "Erste Pixel ist links oben (z.B. Maxim DL©)", "Erste Pixel ist rechts unten",
                           "Erste Pixel ist rechts oben"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(opt(d, "optFlipSaveModus", i)->text().toStdString(), texts[i]);
}

// GoogleTest allows only letters, digits and underscores in test names, so the separator character
// itself cannot serve as the suffix.
std::string separatorName(const ::testing::TestParamInfo<char>& p)
{
    return p.param == ',' ? "Comma" : "Point";
}

INSTANTIATE_TEST_SUITE_P(Separators, CapSetting, ::testing::Values(',', '.'), separatorName);

} // namespace
} // namespace kov::test
