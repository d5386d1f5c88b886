/*
 * Runs program start-up from the parsed command line to the settings file name, the copying of
 * untitled ini files, the first-run flag and the question about trace mode. The fixture points the
 * program folder and the trace folder at one temporary directory and sets the title Kovex, so each
 * expected file name is an exact path. User answers are queued on the fake UI before the call that
 * asks for them, and its transcript is checked afterwards.
 */
#include "core/entry/startup.h"

#include <gtest/gtest.h>

#include "core/entry/trace.h"
#include "core/ini/ini_access.h"
#include "core/numtext/numtext.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/support/test_support.h"

namespace kov {
namespace {

using test::readFile;
using test::writeFile;

class Startup : public testing::Test {
protected:
    Startup()
    {
        services_.setProgramDir(dir_.str());
        services_.setProgramTitle("Kovex");
        traceState().Protocols = dir_.str() + "/";
    }
    // startProgramCore makes the program folder the working directory. This body runs before the
    // members are destroyed, so the process has left dir_ by the time dir_ goes.
    ~Startup() override { std::filesystem::current_path(cwd_); }
    std::filesystem::path cwd_ = std::filesystem::current_path();
    ScopedProgram program_;
    ScopedServices services_;
    test::TempDir dir_;
};

TEST_F(Startup, SettingsFileNames)
{
    EXPECT_EQ(getIniFile(parseCommandLine({})), dir_.str() + "/Kovex_setting.ini");
    // A bare name given with /C is taken relative to the program folder, while the full path
    // below, passed as a separate argument, is used as it stands.
    EXPECT_EQ(getIniFile(parseCommandLine({"/C:test.ini"})), dir_.str() + "/test.ini");
    EXPECT_EQ(getIniFile(parseCommandLine({"/C", "/etc/kovalo/a.INI"})), "/etc/kovalo/a.INI");
    services_.setProgramTitle("KvGuide");
    EXPECT_EQ(getIniFile(parseCommandLine({"/T"})), dir_.str() + "/KvGuide_setting.ini");
}

TEST_F(Startup, OldIniFilesAreCopiedOnceUnderTheTitledName)
{
    writeFile(dir_ / "setting.ini", "[System]\nNoSplash=1\n");
    writeFile(dir_ / "optics.ini", "old optics");
    // The titled file exists already, so the copy must leave its text alone. location.txt is the
    // other edge: there is no source, so no target may appear.
    writeFile(dir_ / "Kovex_optics.ini", "new optics");
    copyOldIniFile("setting.ini");
    copyOldIniFile("optics.ini");
    copyOldIniFile("location.txt");
    EXPECT_EQ(readFile(dir_ / "Kovex_setting.ini"), "[System]\nNoSplash=1\n");
    EXPECT_EQ(readFile(dir_ / "Kovex_optics.ini"), "new optics");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "Kovex_location.txt"));
}

TEST_F(Startup, EmbeddingSkipsEverything)
{
    EXPECT_FALSE(startProgramCore(parseCommandLine({"-Embedding"})));
    EXPECT_EQ(IniFile(), "");
    EXPECT_TRUE(services_.ui().transcript().empty());
}

TEST_F(Startup, FirstRunAndTheSettingsFile)
{
    // A separator that no system uses shows that start-up really resets it to the system's.
    ScopedDecimalChar sep('x');
    EXPECT_TRUE(startProgramCore(parseCommandLine({})));
    EXPECT_EQ(decimalChar(), systemDecimalChar());
    EXPECT_EQ(IniFile(), dir_.str() + "/Kovex_setting.ini");
    EXPECT_TRUE(startupState().firstRun);
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir_.str()));
    EXPECT_FALSE(traceState().TraceMode);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "Kovex_trace_01.txt")); // no trace mode, no line

    writeFile(dir_ / "setting.ini", "[System]\n"); // an older version's file
    EXPECT_TRUE(startProgramCore(parseCommandLine({})));
    // The program state is the same as for the first start, so the flag has to be worked out again
    // on each start.
    EXPECT_FALSE(startupState().firstRun);
}

TEST_F(Startup, TraceQuestion)
{
    struct Case {
        std::vector<std::string> args;
        MsgResult answer;
        bool traceMode, msgBox;
    };
    // /T alone traces to the file, /m in either case adds a box for each line, and the answer No
    // turns both off whatever the switches say.
    for (const Case& c : {Case{{"/T"}, MsgResult::Yes, true, false}, Case{{"/m"}, MsgResult::Yes, true, true},
                          Case{{"/T", "/M"}, MsgResult::No, false, false}}) {
        // These hide the fixture's objects, so trace flags and queued answers of one case cannot
        // reach the next. The folder is still shared.
        ScopedProgram fresh;
        ScopedServices s;
        s.setProgramDir(dir_.str());
        s.setProgramTitle("Kovex");
        traceState().Protocols = dir_.str() + "/";
        s.ui().expectMsgBox(c.answer);
        if (c.msgBox)
            s.ui().expectMsgBoxContaining("Ini-File: " + dir_.str() + "/Kovex_setting.ini", MsgResult::Ok);
        EXPECT_TRUE(startProgramCore(parseCommandLine(c.args)));
        EXPECT_EQ(s.ui().transcript().at(0).text, "Tracemodus einschalten?");
        EXPECT_EQ(s.ui().transcript().at(0).buttons, MsgButtons::YesNo);
        EXPECT_EQ(traceState().TraceMode, c.traceMode);
        EXPECT_EQ(traceState().TraceMsgBox, c.msgBox);
    }
    // With trace mode on, the settings file was traced (FakeClock: January).
    EXPECT_NE(
        readFile(dir_ / "Kovex_trace_01.txt").find("\tIni-File: " + dir_.str() + "/Kovex_setting.ini\r\n"),
        std::string::npos);
}

} // namespace
} // namespace kov
