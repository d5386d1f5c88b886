#include "core/ini/ini_access.h"

#include <gtest/gtest.h>

#include "core/numtext/numtext.h"
#include "platform/error.h"
#include "platform/ini/profile.h"
#include "platform/program.h"
#include "tests/support/test_support.h"

namespace kov {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

class IniAccess : public testing::TestWithParam<char> {
protected:
    IniAccess() { IniFile() = (dir_ / "Kovex_setting.ini").string(); }
    ScopedProgram program_;
    ScopedDecimalChar sep_{GetParam()};
    TempDir dir_;
    std::string settings() const { return readFile(IniFile()); }
};

std::string separatorName(const testing::TestParamInfo<char>& p)
{
    return p.param == ',' ? "Comma" : "Point";
}

INSTANTIATE_TEST_SUITE_P(Separators, IniAccess, testing::Values(',', '.'), separatorName);

TEST_P(IniAccess, MissingKeysGiveTheDefaultAndAreWrittenBackWhenAsked)
{
    EXPECT_EQ(ReadIni("System", "NoSplash", "0", true, false), "0");
    EXPECT_EQ(ReadIni("System", "Quiet", "7", false, false), "7");
    EXPECT_EQ(settings(), "[System]\nNoSplash=0\n");

    // The sentinel text itself counts as missing and is overwritten.
    WriteIni("System", "Odd", "NoEntry");
    EXPECT_EQ(ReadIni("SYSTEM", "odd", "5", true, false), "5");
    EXPECT_EQ(ReadIni("System", "Odd", "x", false, false), "5");
}

TEST_P(IniAccess, ZeroOrEmptyIsReplacedOnlyWhenAsked)
{
    WriteIni("Capture", "Zero", "0");
    WriteIni("Capture", "Empty", "");
    WriteIni("Capture", "ZeroPoint", "0.0");
    const std::string before = settings();
    EXPECT_EQ(ReadIni("Capture", "Zero", "4", true, true), "4");
    EXPECT_EQ(ReadIni("Capture", "Empty", "4", true, true), "4");
    EXPECT_EQ(ReadIni("Capture", "ZeroPoint", "4", true, true), "0.0");
    EXPECT_EQ(ReadIni("Capture", "Zero", "4", true, false), "0");
    EXPECT_EQ(ReadIni("Capture", "Empty", "4", true, false), "");
    EXPECT_EQ(settings(), before); // the zero rule writes nothing
}

TEST_P(IniAccess, DecimalFixStoresPointWhateverTheUsersSeparator)
{
    const std::string half = std::string("0") + GetParam() + "5";
    WriteIni("TalvoKameras", "LowPowerValue", half, {}, true);
    EXPECT_EQ(settings(), "[TalvoKameras]\nLowPowerValue=0.5\n");
    EXPECT_EQ(ReadIni("TalvoKameras", "LowPowerValue", "11.5", true, false, {}, true), half);
    EXPECT_EQ(ReadIni("TalvoKameras", "LowPowerValue", "", true, false, {}, false), "0.5");
    // Without the fix the text is stored as given.
    WriteIni("Guide", "Backlash", half);
    EXPECT_EQ(ReadIni("Guide", "Backlash", "", false, false), half);
    // The missing key's default goes into the file without conversion and is returned converted.
    EXPECT_EQ(ReadIni("TalvoKameras", "Other", "11.5", true, false, {}, true),
              std::string("11") + GetParam() + "5");
    EXPECT_NE(settings().find("Other=11.5"), std::string::npos);
    EXPECT_DOUBLE_EQ(CDbl(ReadIni("TalvoKameras", "Other", "", false, false, {}, true)), 11.5);
}

TEST_P(IniAccess, OtherFilesAndTheWriteBackTarget)
{
    const std::string optics = (dir_ / "Kovex_optics.ini").string();
    WriteIni("Optik1", "Name", "Refraktor", optics);
    EXPECT_EQ(ReadIni("optik1", "NAME", "", false, false, optics), "Refraktor");
    {
        ScopedIniFile redirect(optics);
        EXPECT_EQ(ReadIni("Optik1", "Name", "", false, false), "Refraktor");
        EXPECT_EQ(ReadIni("Optik1", "Focal", "1000", true, false), "1000");
    }
    EXPECT_EQ(IniFile(), (dir_ / "Kovex_setting.ini").string());
    EXPECT_NE(readFile(optics).find("Focal=1000"), std::string::npos);
}

TEST_P(IniAccess, SettingsWithCrOnlyLineEndsReadTheirValuesAndKeepWrites)
{
    writeFile(IniFile(), "[System]\rNoSplash=2\r[Capture]\rRange=3\r");
    EXPECT_EQ(ReadIni("System", "NoSplash", "0", true, false), "2");
    EXPECT_EQ(ReadIni("Capture", "Range", "1", true, false), "3");
    EXPECT_EQ(ReadIni("Capture", "Gamma", "1.5", true, false), "1.5"); // written back with CR
    WriteIni("System", "NoSplash", "1");
    EXPECT_EQ(ReadIni("System", "NoSplash", "0", true, false), "1");
    EXPECT_EQ(settings(), "[System]\rNoSplash=1\r[Capture]\rRange=3\rGamma=1.5\r");
}

TEST_P(IniAccess, LongValuesAreCutTo1023Characters)
{
    WriteIni("Header", "Remarks", std::string(1500, 'r'));
    EXPECT_EQ(ReadIni("Header", "Remarks", "", false, false).size(), 1023u);
}

TEST_P(IniAccess, AFileThatCannotBeWrittenRaises1008)
{
    writeFile(dir_ / "plain", "a file, not a folder");
    const std::string bad = (dir_ / "plain" / "Kovex_setting.ini").string();
    const std::string expected = "Fehler beim schreiben in Datei " + bad +
                                 "\rPrüfen Sie ob die Datei schreibgeschützt ist oder von einem anderen "
                                 "Programm verwendet wird.";
    try {
        WriteIni("System", "NoSplash", "1", bad);
        FAIL() << "no error";
    } catch (const KovError& e) {
        EXPECT_EQ(e.number(), 1008);
        EXPECT_EQ(e.description(), expected);
    }
    // The write-back of a read goes to IniFile and fails the same way.
    IniFile() = bad;
    try {
        ReadIni("System", "NoSplash", "0", true, false);
        FAIL() << "no error";
    } catch (const KovError& e) {
        EXPECT_EQ(e.number(), 1008);
        EXPECT_EQ(e.description(), expected);
    }
    EXPECT_EQ(ReadIni("System", "NoSplash", "0", false, false), "0"); // without write-back: no error
}

// A session reads the file once and merges what it wrote into the file as it
// stands at commit(): another writer's keys stay, and a key this copy only
// holds as it read it does not overwrite what another writer put there.
TEST_P(IniAccess, ASessionMergesItsWritesIntoTheFileAsItThenStands)
{
    writeFile(IniFile(), "[A]\nmine=1\ntheirs=1\nsame=0.50\n");
    IniSession session;
    EXPECT_EQ(ReadIni("A", "mine", "", false, false), "1");
    EXPECT_EQ(ReadIni("A", "theirs", "", false, false), "1");
    EXPECT_EQ(ReadIni("A", "same", "", false, false), "0.50");
    EXPECT_EQ(ReadIni("A", "new", "d", true, false), "d");
    EXPECT_EQ(ReadIni("A", "race", "mine", true, false), "mine");
    WriteIni("A", "mine", "2");
    EXPECT_EQ(ReadIni("A", "mine", "", false, false), "2"); // the session reads its own writes
    KeepIni("A", "theirs", "1");
    KeepIni("A", "same", "0.5");
    // Another copy writes meanwhile, and is not read by this session.
    writeProfileString(IniFile(), "A", "theirs", "9");
    writeProfileString(IniFile(), "A", "race", "theirs");
    writeProfileString(IniFile(), "B", "other", "5");
    EXPECT_EQ(ReadIni("A", "theirs", "", false, false), "1");
    EXPECT_EQ(settings(), "[A]\nmine=1\ntheirs=9\nsame=0.50\nrace=theirs\n[B]\nother=5\n");

    EXPECT_TRUE(session.commit().empty());
    EXPECT_EQ(settings(), "[A]\nmine=2\ntheirs=9\nsame=0.5\nrace=theirs\nnew=d\n[B]\nother=5\n");
    // After the commit the session reads the merged file.
    EXPECT_EQ(ReadIni("B", "other", "", false, false), "5");
}

TEST_P(IniAccess, ASessionOnAFileThatCannotBeWrittenNamesEveryValue)
{
    IniFile() = (dir_ / "fehlt" / "Kovex_setting.ini").string(); // missing: read as empty
    IniSession session;
    EXPECT_EQ(ReadIni("System", "NoSplash", "0", true, false), "0");
    WriteIni("System", "Sound", "1");
    const auto failed = session.commit();
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[0].key, "NoSplash");
    EXPECT_EQ(failed[1].value, "1");
    EXPECT_TRUE(session.commit().empty()); // nothing is kept after a commit
}

} // namespace
} // namespace kov
