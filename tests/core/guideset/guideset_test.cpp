#include "core/guideset/guide_setting.h"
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
    EXPECT_EQ(s.MirrorArt, "");
    EXPECT_EQ(s.PauseAfterMove, 1000);
    EXPECT_EQ(readFile(guideFile()),
              "[GuideSetting]\nAktivSetting=1\n[GuideSetting01]\nSettingName=Default\n"
              "Backlash=0\nGuideKorrFaktor=70\nGuidePixPerSecN=0\nGuidePixPerSecO=0\n"
              "GuidePixPerSecS=0\nGuidePixPerSecW=0\nGuideTime=200\nLeitBrennweite=1000\n"
              "LeitRohrType=Unnone\nMirrorEW=0\nMirrorNS=0\nPauseAfterMove=1000\n");
    EXPECT_FALSE(std::filesystem::exists(settingsFile()));
    EXPECT_EQ(IniFile(), settingsFile());
}

TEST_F(GuideSettingTest, ActiveSettingNamesItsSection)
{
    writeFile(guideFile(),
              "[GuideSetting]\nAktivSetting=3\n[GuideSetting03]\nSettingName=Refraktor\n"
              "Backlash=0\nGuideKorrFaktor=0\nLeitBrennweite=0\n[GuideSetting01]\nSettingName=Erste\n");
    setAktGuideSetting();
    EXPECT_EQ(settings().SettingName, "Refraktor");
    EXPECT_EQ(settings().Backlash, 0);            // no zero rule
    EXPECT_EQ(settings().GuideKorrFaktor, 70.0f); // "0" gives the default
    EXPECT_EQ(settings().LeitBrennweite, 1000.0);
    EXPECT_EQ(stored("GuideSetting03", "GuideTime"), "200"); // written back where it was read

    writeFile(guideFile(), "[GuideSetting]\nAktivSetting=0\n[GuideSetting01]\nSettingName=Erste\n");
    setAktGuideSetting();
    EXPECT_EQ(settings().SettingName, "Erste");

    writeFile(guideFile(), "[GuideSetting]\nAktivSetting=12\n[GuideSetting12]\nSettingName=Zwölf\n");
    setAktGuideSetting();
    EXPECT_EQ(settings().SettingName, "Zwölf");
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
    s.GuideTime = 5;
    const KovError e = raised();
    EXPECT_EQ(e.number(), err::TypeMismatch);
    EXPECT_NE(e.description().find("[GuideSetting] AktivSetting=zwei"), std::string::npos) << e.description();
    EXPECT_NE(e.description().find(guideFile()), std::string::npos);
    EXPECT_EQ(IniFile(), settingsFile());
    EXPECT_EQ(s.SettingName, "Alt"); // the first setting, as for 0
    EXPECT_EQ(s.Backlash, 0);
    EXPECT_EQ(s.GuideTime, 200); // not the 5 of before
    EXPECT_EQ(s.LeitBrennweite, 1000.0);
    EXPECT_EQ(s.PauseAfterMove, 500);                        // read after the failures
    EXPECT_EQ(stored("GuideSetting01", "Backlash"), "viel"); // the file is left as it was

    // Write-backs that fail (the folder is gone) end it the same way, every
    // field with its default.
    services_.setProgramDir((dir_ / "fehlt").string());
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

TEST(MainCaptionTest, CaptionTextsWithAndWithoutPartnerRole)
{
    ScopedProgram program;
    Settings& s = settings();
    s.ProgName = "Kovalo";
    s.Standort = "Kerbhausen";
    programVersion() = {2, 1, 7, "  Test "};
    std::string shown;
    mainCaption().show = [&](const std::string& text) { shown = text; };

    s.GClientRole = "Guider";
    SetMainCaption();
    EXPECT_EQ(shown, "Kovalo 2.1.7 Test Standort: Kerbhausen [Guider]");
    s.GClientRole = "Exposer";
    SetMainCaption();
    EXPECT_EQ(shown, "Kovalo 2.1.7 Test Standort: Kerbhausen [Exposer]");
    s.GClientRole.clear();
    SetMainCaption();
    EXPECT_EQ(shown, "Kovalo 2.1.7 Test Standort: Kerbhausen");
    EXPECT_EQ(mainCaption().text, shown);
}

} // namespace
} // namespace kov
