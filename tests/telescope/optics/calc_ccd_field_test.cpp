/*
 * Exercises the logic behind the optics and CCD field dialog without a window. A test usually
 * prepares the optics file, the settings or the camera table, builds a CalcCCDField, calls
 * Form_Load to fill the controls, and then calls the handlers that clicks and typing would reach.
 * Results are read back from the controls, the optics list, the file text, the messages and the
 * global settings and default frame. The settings outlive a dialog, which is how a second one sees
 * the choice made in the first, whereas an edited optics list belongs to its dialog until a save
 * or Fertig writes it.
 */
#include "telescope/optics/calc_ccd_field.h"

#include "core/settings/key_table.h"
#include "tests/telescope/optics/optics_fixture.h"
#include "tests/telescope/support/write_limit.h"

namespace kov::test {
namespace {

using Fields = OpticsTest;
using FieldsBySeparator = OpticsSeparatorTest;
// Runs the TEST_P cases once with a decimal comma and once with a point.
INSTANTIATE_TEST_SUITE_P(Separators, FieldsBySeparator, testing::Values(',', '.'), separatorName);

// Compared as a whole with the file on disk, so key order and line ends count. The effective focal
// length 1100 over the diameter 100 gives the F-ratio 11.
constexpr const char* kDefaultFile = "[Optics]\n"
                                     "Count=1\n"
                                     "[Optic01]\n"
                                     "Name=My Optic\n"
                                     "BrennweiteEff=1100\n"
                                     "Brennweite=1000\n"
                                     "Diameter=100\n";

// Sections count from 01 in the file, while the list and the code count from 0: "Tele" is
// [Optic03] but index 2.
constexpr const char* kThreeOptics =
    "[Optics]\nCount=3\n"
    "[Optic01]\nName=C8\nBrennweiteEff=1280\nBrennweite=2032\nDiameter=203\n"
    "[Optic02]\nName=Refraktor\nBrennweiteEff=600\nBrennweite=600\nDiameter=80\n"
    "[Optic03]\nName=Tele\nBrennweiteEff=300\nBrennweite=300\nDiameter=75\n";

// Expected values are spelled with a point. With a comma as the user's separator "6.91" becomes
// "6,91"; with a point the text stays as it is.
std::string dec(const char* dotText)
{
    std::string s = dotText;
    for (char& c : s)
        if (c == '.')
            c = static_cast<char>(decimalChar());
    return s;
}

TEST_F(Fields, AMissingFileIsCreatedWithTheDefaultOptic)
{
    CalcCCDField d;
    // The load itself has to create the file: nothing is saved by hand here, and a missing file
    // raises no message.
    d.Form_Load();
    EXPECT_EQ(text(), kDefaultFile);
    const CCDFieldControls& c = d.controls();
    EXPECT_EQ(c.cboOptikList, std::vector<std::string>{"My Optic"});
    EXPECT_EQ(c.cboOptikText, "My Optic");
    EXPECT_EQ(c.txtF, "11");
    EXPECT_EQ(c.txtEffBweite, "1100");
    EXPECT_EQ(c.cboKameraList, (std::vector<std::string>{"TALVO402", "TALVO6303"}));
    EXPECT_EQ(c.cboKameraIndex, 0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(Fields, ACountBeyondTheSectionsWritesTheMissingOnesWithDefaults)
{
    writeFile(file(),
              "[Optics]\nCount=3\n[Optic01]\nName=C8\nBrennweiteEff=1280\nBrennweite=2032\nDiameter=203\n");
    CalcCCDField d;
    // Count=3 is taken at its word: the one existing section keeps its values, and sections 02 and
    // 03 are added to the file during the load, without a save.
    d.Form_Load();
    EXPECT_EQ(d.controls().cboOptikList, (std::vector<std::string>{"C8", "My Optic", "My Optic"}));
    EXPECT_EQ(text(),
              "[Optics]\nCount=3\n[Optic01]\nName=C8\nBrennweiteEff=1280\nBrennweite=2032\nDiameter=203\n"
              "[Optic02]\nName=My Optic\nBrennweiteEff=1100\nBrennweite=1000\nDiameter=100\n"
              "[Optic03]\nName=My Optic\nBrennweiteEff=1100\nBrennweite=1000\nDiameter=100\n");
}

// What the camera sees through the optic, by model, binning and focal length.
TEST_P(FieldsBySeparator, FieldOfTheChipAndOfOnePixel)
{
    // The first row by hand: 768 pixels of 9 µm are 6.912 mm, shown as 6.91. The angle follows the
    // rounded size: arctan(6.91 / 1100) is 1295.7 arc seconds, that is 0° 21' 35.7", where 6.912
    // would give about 36.07 in the last box. One pixel covers arctan(0.009 / 1100), or 1.69". In
    // the second row binning index 1 means 2x2, so the pixel grows to 18 µm and 384 columns
    // remain, while the chip's size and angles stay the same.
    const struct {
        int model, binning;
        const char* focal;
        const char *chipX, *chipY, *pixelReal, *fieldXReal, *fieldYReal, *xres;
        AngleBoxes pixel, chipAngleX, chipAngleY;
    } cases[] = {
        {0,
         0,
         "1100",
         "6.91",
         "4.61",
         "9",
         "6.91",
         "4.61",
         "768",
         {"0", "0", "1.69"},
         {"0", "21", "35.7"},
         {"0", "14", "24.43"}},
        {0,
         1,
         "1100",
         "6.91",
         "4.61",
         "18",
         "6.91",
         "4.61",
         "384",
         {"0", "0", "3.38"},
         {"0", "21", "35.7"},
         {"0", "14", "24.43"}},
        {1,
         2,
         "500",
         "27.65",
         "18.43",
         "27",
         "27.65",
         "18.41",
         "1024",
         {"0", "0", "11.14"},
         {"3", "9", "54.84"},
         {"2", "6", "39.48"}},
    };
    CalcCCDField d;
    d.Form_Load();
    for (const auto& k : cases) {
        // The camera has to come before the binning, because choosing a model also selects the
        // binning stored for it and would replace an earlier choice.
        d.cboKamera_Click(k.model);
        d.cboBinning_Click(k.binning);
        d.opticFieldChange(OpticField::EffBweite, k.focal);
        const CCDFieldControls& c = d.controls();
        // The physical pixel size does not depend on the binning; the binned size is in
        // txtPixelXReal.
        EXPECT_EQ(c.txtPixelX, "9");
        EXPECT_EQ(c.txtCCDFieldX, dec(k.chipX)) << k.chipX;
        EXPECT_EQ(c.txtCCDFieldY, dec(k.chipY));
        EXPECT_EQ(c.txtPixelXReal, k.pixelReal);
        EXPECT_EQ(c.txtCCDFieldXReal, dec(k.fieldXReal));
        // Only whole binned rows count. In the third row 2048 rows binned by 3 leave 682, and 682
        // * 0.027 mm is 18.414, hence 18.41 beside 18.43 for the chip. The angle below still
        // follows the full chip: arctan(18.43 / 500) is 7599.48", that is 2° 6' 39.48".
        EXPECT_EQ(c.txtCCDFieldYReal, dec(k.fieldYReal));
        EXPECT_EQ(c.txtXresReal, k.xres);
        // The boxes hold degrees, minutes and seconds. Only the seconds have a fraction, so only
        // index 2 needs the user's separator, and the copies are there because the table is const.
        AngleBoxes pixel = k.pixel, chipX = k.chipAngleX, chipY = k.chipAngleY;
        for (AngleBoxes* a : {&pixel, &chipX, &chipY})
            (*a)[2] = dec((*a)[2].c_str());
        EXPECT_EQ(c.txtPxWidth, pixel) << k.focal << " " << k.binning;
        EXPECT_EQ(c.txtPxHeight, pixel);
        EXPECT_EQ(c.txtCCDX, chipX);
        EXPECT_EQ(c.txtCCDY, chipY);
    }
}

// A box that is no number or below 1 becomes "1"; the F-ratio follows.
TEST_F(Fields, OpticBoxesHoldNumbersFromOne)
{
    CalcCCDField d;
    d.Form_Load();
    // "1e99" is a number, but far beyond the range of the float that stores the focal length, so
    // it ends as "1" like the others.
    for (const char* typed : {"0", "", "abc", "0.5", "-3", "1e99"}) {
        d.opticFieldChange(OpticField::EffBweite, typed);
        EXPECT_EQ(d.controls().txtEffBweite, "1") << typed;
        EXPECT_EQ(d.optics()[0].BrennweiteEff, 1.0f);
        // The default diameter is 100, and 1 / 100 = 0.01 comes out as 0 at the one decimal shown.
        EXPECT_EQ(d.controls().txtF, "0");
        EXPECT_EQ(d.controls().txtPxWidth[0], "0") << "arctan(0.009 / 1) is below one degree";
    }
    // 100 / 8 = 12.5 shows that the ratio follows both boxes and keeps one decimal.
    d.opticFieldChange(OpticField::Diameter, "8");
    d.opticFieldChange(OpticField::EffBweite, "100");
    EXPECT_EQ(d.controls().txtF, dec("12.5"));
    EXPECT_TRUE(d.opticsChanged());
}

TEST_P(FieldsBySeparator, AFocalLengthIsWrittenWithAPointAndShownWithTheUsersSeparator)
{
    CalcCCDField d;
    d.Form_Load();
    // The text goes in as the user would type it, with a comma or a point; the file must hold a
    // point in both runs, so that it can be read under either separator.
    d.opticFieldChange(OpticField::Bweite, dec("1234.5"));
    ASSERT_TRUE(d.cmdSave_Click());
    EXPECT_NE(text().find("Brennweite=1234.5\n"), std::string::npos) << text();
    EXPECT_FALSE(d.opticsChanged());
    // A second dialog has to read the value from the file, which proves the way back from the
    // point to the user's separator.
    CalcCCDField again;
    again.Form_Load();
    EXPECT_EQ(again.controls().txtBweite, dec("1234.5"));
}

TEST_F(Fields, ChoosingAnOpticTakesEffectAtOnceItsValuesOnlyWithFertig)
{
    writeFile(file(), kThreeOptics);
    Settings& s = settings();
    // Values that no optic in the file has, so that settings left alone can be told from settings
    // written.
    s.OptikName = "Alt";
    s.BrennweiteEff = 999;
    {
        CalcCCDField d;
        d.Form_Load();
        EXPECT_EQ(d.controls().cboOptikIndex, 0);
        // The choice reaches Aktiveoptic at once, but the name and focal length in the settings
        // wait for Fertig. The F-ratio shown is already that of "Tele": 300 / 75 = 4.
        d.cboOptik_Click(2);
        EXPECT_EQ(d.controls().txtF, "4");
        // "Abbruch": the dialog goes without Fertig.
    }
    EXPECT_EQ(s.Aktiveoptic, 2);
    EXPECT_EQ(s.OptikName, "Alt");
    EXPECT_EQ(s.BrennweiteEff, 999.0f);
    // The index counts from 0 in memory and from 1 in the settings text, so 2 is written as "3".
    for (const SettingKey& k : scopeGuideKeys()) {
        if (k.key == "Aktiveoptic") {
            EXPECT_EQ(keyText(k), "3"); // what the settings file gets at the end
        }
    }
    CalcCCDField next;
    next.Form_Load();
    EXPECT_EQ(next.controls().cboOptikText, "Tele");

    // Fertig copies the optic to two places, the settings and the default frame header. The
    // argument is the callback told which box to focus; with no box refused, an empty one will do.
    ASSERT_TRUE(next.cmdEnd_Click({}));
    EXPECT_EQ(s.OptikName, "Tele");
    EXPECT_EQ(s.BrennweiteEff, 300.0f);
    EXPECT_EQ(s.Brennweite, 300.0f);
    EXPECT_EQ(s.OptikDiameter, 75.0f);
    const CCDFrame& h = frameGlobals().objCCDDefaultFrame;
    EXPECT_EQ(h.Telescop, "Tele");
    EXPECT_EQ(h.FocalLen, 300.0f);
    EXPECT_EQ(h.Diameter, 75.0f);
}

TEST_F(Fields, AnActiveOpticBeyondTheListIsTheLast)
{
    writeFile(file(), kThreeOptics);
    // With three optics the highest index is 2. The load corrects the setting itself, not just the
    // list's selection.
    settings().Aktiveoptic = 7;
    CalcCCDField d;
    d.Form_Load();
    EXPECT_EQ(settings().Aktiveoptic, 2);
    EXPECT_EQ(d.controls().cboOptikText, "Tele");
}

TEST_F(Fields, TheHeaderSwitchTakesEffectAtOnce)
{
    CalcCCDField d;
    d.Form_Load();
    EXPECT_TRUE(d.controls().chkHeaderUpdate);
    // Neither Fertig nor a save follows: the setting must change in the click handler.
    d.chkHeaderUpdate_Click(false);
    EXPECT_FALSE(settings().HeaderUpdate);
}

// The orientation as the boxes show it and as Fertig takes it back, also for
// angles between -1° and 0, whose sign rides on a "-0" in the degrees.
TEST_P(FieldsBySeparator, OrientationRoundTrip)
{
    // Rektas counts seconds of time, the two others arc seconds. 20117.3 is 5 * 3600 + 35 * 60 +
    // 17.3. For -1800 the degrees are zero and the minutes are shown without a sign, so "-0" is
    // the one place left for it; a plain "0" would come back as +1800.
    const struct {
        double rektas, deklin, imagRot;
        AngleBoxes ra, de, rot;
    } cases[] = {
        {20117.3, -1800, -1800.5, {"5", "35", "17.3"}, {"-0", "30", "0"}, {"-0", "30", "0.5"}},
        {0, 19403, 3600 * 359 + 59 * 60 + 59, {"0", "0", "0"}, {"5", "23", "23"}, {"359", "59", "59"}},
        {86399, -324000, -45, {"23", "59", "59"}, {"-90", "0", "0"}, {"-0", "0", "45"}},
    };
    for (const auto& k : cases) {
        CCDFrame& h = frameGlobals().objCCDDefaultFrame;
        h.Rektas = k.rektas;
        h.Deklin = k.deklin;
        h.ImagRot = k.imagRot;
        h.EQUINOX = 2000;
        CalcCCDField d;
        d.Form_Load();
        const auto& o = d.controls().orient;
        AngleBoxes ra = k.ra, de = k.de, rot = k.rot;
        for (AngleBoxes* a : {&ra, &de, &rot})
            (*a)[2] = dec((*a)[2].c_str());
        EXPECT_EQ((AngleBoxes{o[0], o[1], o[2]}), ra);
        EXPECT_EQ((AngleBoxes{o[3], o[4], o[5]}), de);
        EXPECT_EQ((AngleBoxes{o[6], o[7], o[8]}), rot);
        EXPECT_EQ(o[9], "2000");
        // h refers to the global frame, so this wipes what the load read. The values checked after
        // Fertig can then come only from the boxes.
        h = CCDFrame();
        ASSERT_TRUE(d.cmdEnd_Click({}));
        EXPECT_EQ(h.Rektas, k.rektas);
        EXPECT_EQ(h.Deklin, k.deklin);
        EXPECT_EQ(h.ImagRot, k.imagRot);
        EXPECT_EQ(h.EQUINOX, 2000.0);
    }
}

// Fertig checks every box before anything changes: the first refused box gets
// the range message, its minimum and the focus.
TEST_F(Fields, FertigRefusesABoxOutOfRangeAndChangesNothing)
{
    writeFile(file(), kThreeOptics);
    CCDFrame& h = frameGlobals().objCCDDefaultFrame;
    h.Deklin = 3600;
    CalcCCDField d;
    d.Form_Load();
    d.cboOptik_Click(1);
    // A valid change ahead of the refused one: if Fertig took boxes over while still checking, the
    // 12 would turn up in h.ImagRot.
    d.setOrient(Orient::ImagRot0, "12");
    d.setOrient(Orient::Epoche, "1900");
    // Starts on a box other than the expected one, so the check below fails if the callback is not
    // called.
    Orient focused = Orient::Rektas0;
    EXPECT_FALSE(d.cmdEnd_Click([&](Orient o) { focused = o; }));
    EXPECT_EQ(focused, Orient::Epoche);
    EXPECT_EQ(d.controls().orient[9], "1950");
    EXPECT_EQ(messages().back(), "Nur Werte von : 1950 bis : 2050 erlaubt!");
    EXPECT_EQ(h.ImagRot, 0.0);
    EXPECT_EQ(h.Telescop, "");
    EXPECT_EQ(settings().OptikName, "");
    EXPECT_EQ(text(), kThreeOptics); // the changed list is not written either

    // A box left empty counts as 0, as the range check reads it.
    d.setOrient(Orient::Deklin1, "");
    // The epoch was already set to its minimum 1950 by the refusal, so this try passes. The
    // declination was loaded as 1° 0' 0", and with the minutes read as 0 it stays 3600; the
    // rotation is 12 * 3600.
    ASSERT_TRUE(d.cmdEnd_Click({}));
    EXPECT_EQ(h.ImagRot, 12 * 3600.0);
    EXPECT_EQ(h.Deklin, 3600.0);
    EXPECT_EQ(h.Telescop, "Refraktor");
}

TEST_F(Fields, AFailedSaveKeepsTheOldFileAndTheChangedList)
{
    writeFile(file(), kThreeOptics);
    CalcCCDField d;
    d.Form_Load();
    d.opticFieldChange(OpticField::Diameter, "90");
    {
        // Writing fails while this object lives. Fertig saves a changed list before it takes
        // anything over, so it fails as well, and the two attempts leave one message each.
        WriteLimit full;
        EXPECT_FALSE(d.cmdSave_Click());
        EXPECT_FALSE(d.cmdEnd_Click({}));
    }
    EXPECT_EQ(text(), kThreeOptics);
    // The change mark must survive the failure, since it is what makes the next Fertig write the
    // list again.
    EXPECT_TRUE(d.opticsChanged());
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_NE(messages()[0].find("Fehler im Modul: frmCalcCCDField.writeOptikValues"), std::string::npos);
    EXPECT_NE(messages()[0].find("Fehler beim schreiben in Datei " + file()), std::string::npos);
    EXPECT_EQ(settings().OptikDiameter, 0.0f); // Fertig took nothing
    // The next try, with room on the disk, writes the kept change.
    ASSERT_TRUE(d.cmdEnd_Click({}));
    EXPECT_NE(text().find("Diameter=90\n"), std::string::npos);
    EXPECT_EQ(settings().OptikDiameter, 90.0f);
}

// A Count that cannot be used: the error box, then the sections the file holds.
TEST_F(Fields, ABrokenCountStillOpensWithTheSectionsOfTheFile)
{
    // Zero, a count above the limit of 255, a word and a negative number take the same path.
    // Sections are then read from 01 up to the first gap: 01 and 02 are found, 03 is absent, so
    // "Lost" in 04 is not reached and the next save writes Count=2.
    for (const char* count : {"0", "300", "viele", "-1"}) {
        writeFile(file(), std::string("[Optics]\nCount=") + count +
                              "\n[Optic01]\nName=C8\nBrennweiteEff=1280\nBrennweite=x\nDiameter=203\n"
                              "[Optic02]\nName=Tele\n[Optic04]\nName=Lost\n");
        // Messages pile up over the passes of the loop, so the test compares with the number
        // before the load.
        const size_t before = messages().size();
        CalcCCDField d;
        d.Form_Load();
        ASSERT_EQ(messages().size(), before + 1) << count;
        EXPECT_NE(messages().back().find("Fehler im Modul: frmCalcCCDField.LoadOptics"), std::string::npos);
        EXPECT_EQ(d.controls().cboOptikList, (std::vector<std::string>{"C8", "Tele"})) << count;
        EXPECT_EQ(d.optics()[0].Brennweite, 1000.0f); // no number: the default
        EXPECT_EQ(d.optics()[1].BrennweiteEff, 1100.0f);
        ASSERT_TRUE(d.cmdSave_Click());
        EXPECT_EQ(text().rfind("[Optics]\nCount=2\n", 0), 0u);
    }
    // With no section to fall back on, the list gets the default optic, so it is not left empty.
    writeFile(file(), "[Optics]\nCount=abc\n");
    CalcCCDField d;
    d.Form_Load();
    EXPECT_EQ(d.controls().cboOptikList, std::vector<std::string>{"My Optic"});
}

TEST_F(Fields, NeuAddsAnOpticOfOneMillimetre)
{
    writeFile(file(), kThreeOptics);
    CalcCCDField d;
    d.Form_Load();
    // The scripted answer has to be in place before the click, because cmdNeu_Click asks for the
    // name while it runs.
    services.ui().expectInputContaining("Optikbezeichnung:", "c8");
    d.cmdNeu_Click(); // differs only in case: accepted
    EXPECT_EQ(d.controls().cboOptikIndex, 3);
    EXPECT_EQ(d.controls().cboOptikText, "c8");
    EXPECT_EQ(d.optics()[3], (Optic{"c8", 1, 1, 1}));
    EXPECT_EQ(d.controls().txtF, "1");
    EXPECT_EQ(settings().Aktiveoptic, 3);

    // An exact duplicate is refused with a message. A cancelled and an empty input add nothing
    // either, so the list stays at three loaded optics plus "c8".
    services.ui().expectInput("C8");
    d.cmdNeu_Click();
    EXPECT_EQ(messages().back(), "Optikname bereits vergeben, bitte anderen Namen wählen!");
    services.ui().expectInputCancel();
    d.cmdNeu_Click();
    services.ui().expectInput("");
    d.cmdNeu_Click();
    EXPECT_EQ(d.optics().size(), 4u);
}

TEST_F(Fields, NeuStopsAt255OpticsAndSectionsGrowAThirdDigit)
{
    std::string full = "[Optics]\nCount=255\n";
    // opticSection takes the index from 0 and pads to two digits: 8 gives Optic09, 99 gives
    // Optic100.
    for (int i = 0; i < kMaxOptics; ++i)
        full += "[" + opticSection(i) + "]\nName=O" + std::to_string(i + 1) +
                "\nBrennweiteEff=1\nBrennweite=1\nDiameter=1\n";
    writeFile(file(), full);
    CalcCCDField d;
    d.Form_Load();
    ASSERT_EQ(d.optics().size(), 255u);
    d.cmdNeu_Click(); // no input box: the message says why
    EXPECT_NE(messages().back().find("255"), std::string::npos);
    EXPECT_EQ(d.optics().size(), 255u);
    ASSERT_TRUE(d.cmdSave_Click());
    const std::string t = text();
    for (const char* section : {"[Optic09]\nName=O9\n", "[Optic99]\nName=O99\n", "[Optic100]\nName=O100\n",
                                "[Optic255]\nName=O255\n"})
        EXPECT_NE(t.find(section), std::string::npos) << section;
}

TEST_F(Fields, LoeschenKeepsOneOpticAndNeedsAChoice)
{
    writeFile(file(), kThreeOptics);
    CalcCCDField d;
    d.Form_Load();
    // Deleting index 2 of three leaves 1 as the highest index, and the active optic in the
    // settings moves with it.
    d.cboOptik_Click(2);
    d.cmdDel_Click(); // the last entry: the new last is chosen
    EXPECT_EQ(d.controls().cboOptikList, (std::vector<std::string>{"C8", "Refraktor"}));
    EXPECT_EQ(d.controls().cboOptikIndex, 1);
    EXPECT_EQ(settings().Aktiveoptic, 1);

    // Typing a name drops the selection to -1, and cmdDel_Click refuses to guess which optic is
    // meant.
    d.cboOptik_Change("Neuer Name"); // typed: no entry chosen
    EXPECT_EQ(d.controls().cboOptikIndex, -1);
    d.cmdDel_Click();
    EXPECT_EQ(d.optics().size(), 2u);
    EXPECT_EQ(messages().back(),
              "Bitte wählen Sie zuerst die Optik, die gelöscht werden soll, aus der Liste!");
    // A typed name renames nothing, but Fertig takes it as the active optic's name.
    ASSERT_TRUE(d.cmdEnd_Click({}));
    EXPECT_EQ(settings().OptikName, "Neuer Name");
    EXPECT_EQ(text().find("Neuer Name"), std::string::npos);

    CalcCCDField one;
    // The file may be replaced after the object is built, because it is read in Form_Load and not
    // in the constructor.
    writeFile(file(), kDefaultFile);
    one.Form_Load();
    one.cmdDel_Click();
    EXPECT_EQ(messages().back(), "Es muss mindestens eine Optik vorhanden sein!");
    EXPECT_EQ(one.optics().size(), 1u);
}

// A current model outside the table or a stored binning beyond the model's modes.
TEST_F(Fields, UnknownModelAndBinningShowTheFirst)
{
    // Both values lie outside their tables: there are two models, and model 1 has three binning
    // modes. The first entry is chosen instead, without a message.
    cameraTables().AktTyp = 99;
    cameraTables().CamTable[1].BinningNum = 9;
    CalcCCDField d;
    d.Form_Load();
    EXPECT_EQ(d.controls().cboKameraIndex, 0);
    d.cboKamera_Click(1);
    EXPECT_EQ(d.controls().cboBinningIndex, 0);
    EXPECT_EQ(d.controls().cboBinningList, (std::vector<std::string>{"1x1", "2x2", "3x3"}));
    EXPECT_TRUE(messages().empty());
}

} // namespace
} // namespace kov::test
