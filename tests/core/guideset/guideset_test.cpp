/*
 * Checks how guide settings are read from and written to their own ini file, and how the main
 * window caption is put together. setAktGuideSetting loads the active section into settings(),
 * while readGuideSettings and writeGuideSettings handle the whole list. Values that cannot be used
 * are replaced by defaults and the read goes on; the problems then end up in a report, or in one
 * KovError if no report was passed. The fixture keeps the settings file and the guide file apart
 * in one temporary folder, so a write to the wrong one shows.
 */
#include "core/guideset/guide_setting.h"
#include "core/guideset/guide_settings_file.h"
#include "core/guideset/main_caption.h"

#include <gtest/gtest.h>

#include "core/ini/ini_access.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "platform/error.h"
#include "platform/ini/profile.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/support/test_support.h"

namespace kov {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

class GuideSettingTest : public testing::Test {
protected:
    GuideSettingTest()
    {
        services_.setProgramDir(dir_.str());
        // Guide values live in another file, yet setAktGuideSetting must leave this path in place
        // both on success and on error. Several tests compare it afterwards.
        IniFile() = settingsFile();
    }
    std::string settingsFile() const { return (dir_ / "Kovex_setting.ini").string(); }
    std::string guideFile() const { return (dir_ / "Kovex_guideset.ini").string(); }
    // The error setAktGuideSetting raises (number 0 for none).
    static KovError raised()
    {
        try {
            setAktGuideSetting();
        } catch (const KovError& e) {
            return e;
        }
        return KovError(0, "");
    }
    std::string stored(std::string_view section, std::string_view key) const
    {
        // Reads the file directly instead of through ReadIni, so no default or write-back can hide
        // what is stored. The marker tells a missing key from an empty one.
        return readProfileString(guideFile(), section, key).value_or("<missing>");
    }
    TempDir dir_;
    ScopedProgram program_;
    ScopedServices services_;
};

TEST_F(GuideSettingTest, FirstRunCreatesTheFileWithDefaultsAndLeavesTheSettingsFileAlone)
{
    EXPECT_EQ(guideSettingsFile(), guideFile());
    setAktGuideSetting();
    const Settings& s = settings();
    EXPECT_EQ(s.SettingName, "Default");
    EXPECT_EQ(s.Backlash, 0);
    EXPECT_EQ(s.GuideKorrFaktor, 70.0f);
    EXPECT_EQ(s.GuidePixPerSecN, 0.0f);
    EXPECT_EQ(s.GuidePixPerSecW, 0.0f);
    EXPECT_EQ(s.GuideTime, 200);
    EXPECT_EQ(s.LeitBrennweite, 1000.0);
    EXPECT_EQ(s.LeitRohrType, "Unnone");
    // Both mirror switches default to 0, which gives no mirror letter.
    EXPECT_EQ(s.MirrorArt, "");
    EXPECT_EQ(s.PauseAfterMove, 1000);
    // The whole text is compared because missing keys are written back one by one as they are
    // read, so the order of reading becomes the order in the file. Changing that order changes new
    // files.
    EXPECT_EQ(readFile(guideFile()),
              "[GuideSetting]\nCount=1\nAktivSetting=1\n[GuideSetting01]\nSettingName=Default\n"
              "Backlash=0\nGuideKorrFaktor=70\nGuidePixPerSecN=0\nGuidePixPerSecO=0\n"
              "GuidePixPerSecS=0\nGuidePixPerSecW=0\nGuideTime=200\nMirrorEW=0\nMirrorNS=0\n"
              "PauseAfterMove=1000\nLeitBrennweite=1000\nLeitRohrType=Unnone\n");
    EXPECT_FALSE(std::filesystem::exists(settingsFile()));
    EXPECT_EQ(IniFile(), settingsFile());
}

TEST_F(GuideSettingTest, ActiveSettingNamesItsSection)
{
    // The sections are out of order and the second one is absent, so the active setting must be
    // found by its name, 3 giving GuideSetting03, and not by its position in the file.
    writeFile(guideFile(),
              "[GuideSetting]\nCount=3\nAktivSetting=3\n[GuideSetting03]\nSettingName=Refraktor\n"
              "Backlash=0\nGuideKorrFaktor=0\nLeitBrennweite=0\n[GuideSetting01]\nSettingName=Erste\n");
    setAktGuideSetting();
    EXPECT_EQ(settings().SettingName, "Refraktor");
    EXPECT_EQ(settings().Backlash, 0);           // no zero rule
    EXPECT_EQ(settings().GuideKorrFaktor, 0.0f); // a chosen 0 % stays 0
    EXPECT_EQ(settings().LeitBrennweite, 1000.0);
    EXPECT_EQ(stored("GuideSetting03", "GuideTime"), "200"); // written back where it was read

    // An active number of 0 stands for the first setting and raises nothing, unlike a number
    // beyond Count.
    writeFile(guideFile(), "[GuideSetting]\nAktivSetting=0\n[GuideSetting01]\nSettingName=Erste\n");
    setAktGuideSetting();
    EXPECT_EQ(settings().SettingName, "Erste");

    // Two digits in the number must not gain another zero: 12 gives GuideSetting12.
    writeFile(guideFile(),
              "[GuideSetting]\nCount=12\nAktivSetting=12\n[GuideSetting12]\nSettingName=Zwölf\n");
    setAktGuideSetting();
    EXPECT_EQ(settings().SettingName, "Zwölf");

    // An active number beyond Count names no setting of the list: the first one is taken, and said so.
    writeFile(guideFile(), "[GuideSetting]\nCount=2\nAktivSetting=5\n[GuideSetting01]\nSettingName=Erste\n");
    EXPECT_NE(raised().description().find("[GuideSetting] AktivSetting=5, ersetzt durch 1"),
              std::string::npos);
    EXPECT_EQ(settings().SettingName, "Erste");
}

TEST_F(GuideSettingTest, MirrorSwitchesAreOnOnlyForExactlyOne)
{
    const struct {
        const char* ew;
        const char* ns;
        const char* art;
    } cases[] = {{"1", "0", "H"}, {"0", "1", "V"}, {"1", "1", "K"},
                 {"2", "0", ""},  {"0", "", ""},   {"1 ", "1", "K"}};
    for (const auto& c : cases) {
        writeFile(guideFile(),
                  std::string("[GuideSetting01]\nMirrorEW=") + c.ew + "\nMirrorNS=" + c.ns + "\n");
        setAktGuideSetting();
        EXPECT_EQ(settings().MirrorArt, c.art) << c.ew << "/" << c.ns;
    }
}

TEST_F(GuideSettingTest, AFailureLeavesIniFileOnTheSettingsFile)
{
    // Values that are no number, or too large, take their defaults; the first
    // is raised, naming key and file, once all fields are read.
    writeFile(guideFile(), "[GuideSetting]\nAktivSetting=zwei\n[GuideSetting01]\nSettingName=Alt\n"
                           "Backlash=viel\nGuideTime=99999\nLeitBrennweite=1e999\nPauseAfterMove=500\n");
    Settings& s = settings();
    // A value left from before, different from the default 200, so the check below can tell a
    // field that was reset from one that was skipped.
    s.GuideTime = 5;
    const KovError e = raised();
    // The active number is read first, so its type mismatch is the error raised, although
    // GuideTime=99999 fails later for another reason.
    EXPECT_EQ(e.number(), err::TypeMismatch);
    EXPECT_NE(e.description().find("[GuideSetting] AktivSetting=zwei"), std::string::npos) << e.description();
    EXPECT_NE(e.description().find(guideFile()), std::string::npos);
    EXPECT_EQ(IniFile(), settingsFile());
    EXPECT_EQ(s.SettingName, "Alt"); // the first setting, as for 0
    EXPECT_EQ(s.Backlash, 0);
    EXPECT_EQ(s.GuideTime, 200); // not the 5 of before
    EXPECT_EQ(s.LeitBrennweite, 1000.0);
    EXPECT_EQ(s.PauseAfterMove, 500);                        // read after the failures
    // Only missing keys are written back. A damaged value keeps its text in the file, so the user
    // can still see and correct it.
    EXPECT_EQ(stored("GuideSetting01", "Backlash"), "viel"); // the file is left as it was

    // Write-backs that fail (the folder is gone) end it the same way, every
    // field with its default.
    services_.setProgramDir((dir_ / "fehlt").string());
    // Old values are planted again. With the folder gone every key is missing and every write-back
    // fails, yet the fields must still end on their defaults and not on these.
    s.SettingName = "Alt";
    s.GuideTime = 5;
    EXPECT_EQ(raised().number(), err::IniWriteFailed);
    EXPECT_EQ(IniFile(), settingsFile());
    EXPECT_EQ(s.SettingName, "Default");
    EXPECT_EQ(s.GuideTime, 200);
    EXPECT_EQ(s.LeitBrennweite, 1000.0);
}

TEST_F(GuideSettingTest, RealsAreReadWithTheUsersSeparator)
{
    ScopedDecimalChar comma(',');
    writeFile(guideFile(), "[GuideSetting01]\nGuidePixPerSecN=2,5\nLeitBrennweite=1234,5\n");
    setAktGuideSetting();
    EXPECT_EQ(settings().GuidePixPerSecN, 2.5f);
    EXPECT_EQ(settings().LeitBrennweite, 1234.5);
}

TEST_F(GuideSettingTest, WrittenListReadsBackUnderEitherSeparator)
{
    GuideSettingsList list;
    // The first entry keeps its defaults and the second gets values of its own. Its fractions,
    // such as 2.25, 0.125 and 620.5, are exact in binary, so comparing with == after the trip
    // through text is sound.
    list.settings.resize(2);
    list.settings[1] = {"Refraktor 80", 1.5f,  2.25f, 3.0f,   0.125f, 900, 0.0f, 300, 500,
                        true,           false, 620.5, "ED 80"};
    // The list counts from 0 and the file from 1, so this is stored as AktivSetting=2.
    list.current = 1;
    for (const int writtenWith : {',', '.'}) {
        {
            // The inner block ends this scope before the file is read, so the separator used for
            // writing cannot help the reading.
            ScopedDecimalChar sep(writtenWith);
            writeGuideSettings(guideFile(), list);
        }
        // The writer uses the user's separator, so a file may hold either form. That is why the
        // reader must accept both, whichever one is set now.
        EXPECT_EQ(stored("GuideSetting02", "LeitBrennweite"), writtenWith == ',' ? "620,5" : "620.5");
        for (const int readWith : {',', '.'}) {
            ScopedDecimalChar sep(readWith);
            const GuideSettingsList back = readGuideSettings(guideFile());
            EXPECT_EQ(back.settings, list.settings) << char(writtenWith) << " read with " << char(readWith);
            EXPECT_EQ(back.current, 1u);
        }
    }
    // The section order of the file is the list order, the keys those of one setting.
    EXPECT_TRUE(readFile(guideFile())
                    .starts_with("[GuideSetting]\nCount=2\nAktivSetting=2\n[GuideSetting01]\nSettingName="
                                 "Default\nBacklash=0\n"));
}

TEST_F(GuideSettingTest, StoredValuesThatNeedAFallback)
{
    const struct {
        const char* line;
        float korr;
        double focal;
    } cases[] = {
        {"GuideKorrFaktor=0\nLeitBrennweite=0", 0.0f, 1000.0}, // 0 % is a choice; a focal length 0 is not
        {"GuideKorrFaktor=\nLeitBrennweite=", 70.0f, 1000.0},
        {"GuideKorrFaktor=75,5", 76.0f, 1000.0}, // whole percent, halves to even
        {"GuideKorrFaktor=74.5", 74.0f, 1000.0},
    };
    // With a comma set, 74.5 is still read as a number. It goes to 74 and 75,5 goes to 76, since
    // each half moves to the even neighbour.
    ScopedDecimalChar comma(',');
    for (const auto& c : cases) {
        writeFile(guideFile(), std::string("[GuideSetting01]\n") + c.line + "\n");
        const GuideSetting s = readGuideSetting(guideFile(), 1, MirrorFlagRule::AnyButZero);
        EXPECT_EQ(s.GuideKorrFaktor, c.korr) << c.line;
        EXPECT_EQ(s.LeitBrennweite, c.focal) << c.line;
    }
    // A count of 0 is the default's; an active setting before the first is replaced and named.
    writeFile(guideFile(), "[GuideSetting]\nCount=0\nAktivSetting=-3\n[GuideSetting01]\nMirrorEW=2\n");
    // With a report passed, the read does not throw. The caller gets a usable list and finds the
    // problem in report.error.
    GuideReadReport report;
    const GuideSettingsList list = readGuideSettings(guideFile(), &report);
    EXPECT_EQ(list.settings.size(), 1u);
    EXPECT_EQ(list.current, 0u);
    EXPECT_TRUE(list.settings[0].MirrorEW); // the dialog ticks it, start-up does not mirror
    ASSERT_TRUE(report.error);
    // Count=0 is not mentioned, because it is accepted as the default of 1. Only the active number
    // is named, between the error text and the file path.
    EXPECT_EQ(report.error->description(),
              "Überlauf\r[GuideSetting] AktivSetting=-3, ersetzt durch 1\r" + guideFile());
    // The same file raises at start-up, where no report is passed. MirrorEW=2 is not exactly 1, so
    // no mirror letter is set either.
    EXPECT_THROW(setAktGuideSetting(), KovError);
    EXPECT_EQ(settings().MirrorArt, "");
}

// Every value the read replaces is named, not only the first: a count below
// 1, an active setting past the count, a real that is no number or beyond a
// single's range, and the first error's number is the one raised.
TEST_F(GuideSettingTest, EveryReplacedValueIsNamed)
{
    // Count=-5 becomes 1, and 999 is then checked against that 1, so it is replaced as well. 1e39
    // is a valid number but lies above the largest float, about 3.4e38.
    writeFile(guideFile(), "[GuideSetting]\nCount=-5\nAktivSetting=999\n[GuideSetting01]\nBacklash=viel\n"
                           "GuidePixPerSecN=nan\nGuidePixPerSecO=1e39\nGuidePixPerSecS=0.5\n");
    const KovError e = raised();
    // The count fails first, so its overflow gives the number and the opening text. Lines with a
    // different kind of error carry their own text in brackets, while the 1e39 line needs none.
    EXPECT_EQ(e.number(), err::Overflow);
    EXPECT_EQ(e.description(), "Überlauf\r"
                               "[GuideSetting] Count=-5, ersetzt durch 1\r"
                               "[GuideSetting] AktivSetting=999, ersetzt durch 1\r"
                               "[GuideSetting01] Backlash=viel, ersetzt durch 0 (Typen unverträglich)\r"
                               "[GuideSetting01] GuidePixPerSecN=nan, ersetzt durch 0 (Typen unverträglich)\r"
                               "[GuideSetting01] GuidePixPerSecO=1e39, ersetzt durch 0\r" +
                                   guideFile());
    const Settings& s = settings();
    EXPECT_EQ(s.Backlash, 0);
    EXPECT_EQ(s.GuidePixPerSecN, 0.0f);
    EXPECT_EQ(s.GuidePixPerSecO, 0.0f);
    // The last key is sound and comes after five replaced values, which shows that reading did not
    // stop at any of them.
    EXPECT_EQ(s.GuidePixPerSecS, 0.5f);
}

TEST_F(GuideSettingTest, TheListReadGoesOnPastADamagedValue)
{
    writeFile(guideFile(), "[GuideSetting]\nCount=2\nAktivSetting=2\n[GuideSetting01]\nSettingName=Eins\n"
                           "[GuideSetting02]\nSettingName=Zwei\nGuideTime=kurz\nPauseAfterMove=700\n");
    GuideReadReport report;
    const GuideSettingsList list = readGuideSettings(guideFile(), &report);
    ASSERT_EQ(list.settings.size(), 2u);
    // AktivSetting=2 in the file is index 1 in the list.
    EXPECT_EQ(list.current, 1u);
    EXPECT_EQ(list.settings[1].SettingName, "Zwei");
    EXPECT_EQ(list.settings[1].GuideTime, 200);
    // This key follows the damaged GuideTime in the same section, so the rest of a section is kept
    // as well.
    EXPECT_EQ(list.settings[1].PauseAfterMove, 700);
    ASSERT_TRUE(report.error);
    EXPECT_EQ(report.error->number(), err::TypeMismatch);
    EXPECT_NE(report.error->description().find("[GuideSetting02] GuideTime=kurz"), std::string::npos);
    // Without a report the same read raises that error once it is done.
    EXPECT_THROW(readGuideSettings(guideFile()), KovError);
}

TEST_F(GuideSettingTest, AFailedWriteKeepsTheOldFile)
{
    writeFile(guideFile(), "[GuideSetting]\nCount=1\n[GuideSetting01]\nSettingName=Alt\n");
    // A fresh list already holds one default setting, so index 0 below is valid.
    GuideSettingsList list;
    list.settings[0].SettingName = "Neu\nKaputt"; // a line break cannot be stored
    try {
        writeGuideSettings(guideFile(), list);
        FAIL() << "no error";
    } catch (const KovError& e) {
        EXPECT_EQ(e.number(), err::IniWriteFailed);
    }
    // The write has to fail as a whole: the old name is still there, not a file changed halfway.
    EXPECT_EQ(stored("GuideSetting01", "SettingName"), "Alt");
    EXPECT_THROW(writeGuideSettings((dir_ / "fehlt" / "x.ini").string(), GuideSettingsList{}), KovError);
}

TEST(MainCaptionTest, CaptionTextsWithAndWithoutPartnerRole)
{
    ScopedProgram program;
    Settings& s = settings();
    s.ProgName = "Kovalo";
    s.Standort = "Kerbhausen";
    // The blanks around the fourth part are deliberate. The caption must show it trimmed, with a
    // single space on each side.
    programVersion() = {2, 1, 7, "  Test "};
    std::string shown;
    // SetMainCaption passes the text to this hook and also keeps it in mainCaption().text. The
    // hook holds a reference to a local variable, so it must not be called after the test has
    // ended.
    mainCaption().show = [&](const std::string& text) { shown = text; };

    s.GClientRole = "Guider";
    SetMainCaption();
    EXPECT_EQ(shown, "Kovalo 2.1.7 Test Standort: Kerbhausen [Guider]");
    s.GClientRole = "Exposer";
    SetMainCaption();
    EXPECT_EQ(shown, "Kovalo 2.1.7 Test Standort: Kerbhausen [Exposer]");
    // Without a role the brackets disappear together with the space before them.
    s.GClientRole.clear();
    SetMainCaption();
    EXPECT_EQ(shown, "Kovalo 2.1.7 Test Standort: Kerbhausen");
    EXPECT_EQ(mainCaption().text, shown);
}

TEST(MainCaptionTest, TheCaptionNamesTheCopyByTheNameItWasStartedBy)
{
    for (const char* title : {"Kovex", "KvGuide"}) {
        ScopedProgram program;
        ScopedServices services;
        // No version text is set here, and the program title takes the place that "Test" had
        // above.
        services.setProgramTitle(title);
        settings().ProgName = "Kovalo";
        settings().Standort = "Kerbhausen";
        SetMainCaption();
        // The numbers come from programVersion(), so a new version does not break the test.
        EXPECT_EQ(mainCaption().text, "Kovalo " + std::to_string(programVersion().major) + "." +
                                          std::to_string(programVersion().minor) + "." +
                                          std::to_string(programVersion().revision) + " " + title +
                                          " Standort: Kerbhausen");
    }
}

} // namespace
} // namespace kov
