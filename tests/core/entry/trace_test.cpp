/*
 * Checks when a trace line is written, which month's file it goes to, how it is laid out and what
 * happens when writing fails. A line is date, tab, time, tab, text and CR LF, appended to a file
 * named by program title and two-digit month. The fixture fixes the clock at 5 March 2024,
 * 21:07:09, so whole files can be compared. traceState() carries the mode, the message box switch
 * and the folder between calls.
 */
#include "core/entry/trace.h"

#include <QLocale>
#include <gtest/gtest.h>

#include "core/entry/entry.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/support/test_support.h"

namespace kov {
namespace {

using test::readFile;

class Trace : public testing::Test {
protected:
    Trace()
    {
        // The default locale is shared by the whole process, so the destructor has to put the old
        // one back.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        services_.setProgramDir(dir_.str());
        services_.setProgramTitle("Kovex");
        WallTime t;
        t.year = 2024;
        t.month = 3;
        t.day = 5;
        t.hour = 21;
        t.minute = 7;
        t.second = 9;
        services_.clock().setLocalTime(t);
        traceState().Protocols = dir_.str() + "/";
    }
    ~Trace() override { QLocale::setDefault(previousLocale_); }
    // Members are initialized before the constructor body runs, so this still sees the default
    // that the body then replaces.
    QLocale previousLocale_; // the default before the test
    std::string file(const char* mm) const { return dir_.str() + "/Kovex_trace_" + mm + ".txt"; }
    ScopedProgram program_;
    ScopedServices services_;
    test::TempDir dir_;
};

TEST_F(Trace, LinesGoToTheMonthsFileOnlyInTraceModeOrForced)
{
    writeTraceFile("quiet");
    EXPECT_FALSE(std::filesystem::exists(file("03")));
    // The second argument forces the line out although trace mode is still off.
    writeTraceFile("Status: Belichtung", true);
    traceState().TraceMode = true;
    writeTraceFile("Ini-File: /x/Kovex_setting.ini");
    EXPECT_EQ(currentTraceFilePath(), file("03"));
    EXPECT_EQ(readFile(file("03")), "05.03.2024\t21:07:09\tStatus: Belichtung\r\n"
                                    "05.03.2024\t21:07:09\tIni-File: /x/Kovex_setting.ini\r\n");
}

TEST_F(Trace, JanuaryOfEveryYearSharesOneFile)
{
    traceState().TraceMode = true;
    WallTime t{2024, 1, 31, 23, 59, 59};
    services_.clock().setLocalTime(t);
    writeTraceFile("a");
    // Only the year changes. The file name holds just the month, so the 2025 line is appended to
    // Kovex_trace_01.txt after the 2024 one.
    t.year = 2025;
    services_.clock().setLocalTime(t);
    writeTraceFile("b");
    EXPECT_EQ(readFile(file("01")), "31.01.2024\t23:59:59\ta\r\n31.01.2025\t23:59:59\tb\r\n");
    services_.setProgramTitle("KvGuide");
    EXPECT_EQ(traceFilePath(12), dir_.str() + "/KvGuide_trace_12.txt");
}

TEST_F(Trace, WithoutAProtocolFolderTheProgramsFolderServes)
{
    traceState().Protocols.clear();
    writeTraceFile("early", true);
    EXPECT_EQ(readFile(file("03")), "05.03.2024\t21:07:09\tearly\r\n");
}

TEST_F(Trace, MessageModeShowsEachLineBeforeWritingIt)
{
    traceState().TraceMode = true;
    traceState().TraceMsgBox = true;
    // The callback runs while the first box is open and finds no file yet, which proves the order:
    // show first, then write.
    services_.ui().expectMsgBox(MsgResult::Ok).whileOpen([&] {
        EXPECT_FALSE(std::filesystem::exists(file("03")));
    });
    services_.ui().expectMsgBox(MsgResult::Ok);
    writeTraceFile("eins");
    writeTraceFile("zwei", true);
    EXPECT_EQ(services_.ui().messages(),
              (std::vector<std::string>{"05.03.2024\t21:07:09\teins", "05.03.2024\t21:07:09\tzwei"}));
    EXPECT_EQ(readFile(file("03")), "05.03.2024\t21:07:09\teins\r\n05.03.2024\t21:07:09\tzwei\r\n");
}

TEST_F(Trace, AFailingTraceShowsOneBoxPerRunThenGoesQuiet)
{
    traceState().TraceMode = true;
    traceState().Protocols = dir_.str() + "/gone/";
    // One answer is queued for 50 failing lines, so the failure may be shown only the first time.
    services_.ui().expectMsgBoxContaining("Fehler im Modul: writeTraceFile", MsgResult::Ok);
    for (int i = 0; i < 50; ++i)
        writeTraceFile("line " + std::to_string(i));
    ASSERT_EQ(services_.ui().transcript().size(), 1u);
    const std::string& text = services_.ui().transcript()[0].text;
    EXPECT_NE(text.find("Pfad nicht gefunden: " + dir_.str() + "/gone/Kovex_trace_03.txt"),
              std::string::npos);
    // Searching backwards from position 0 can match only at the very start, so npos means that the
    // text does not begin with the module line.
    EXPECT_EQ(text.rfind("Fehler im Modul: writeTraceFile\r\r", 0),
              std::string::npos); // the extra comes first
    EXPECT_NE(text.find("\r\rFehler im Modul: writeTraceFile\r\r"), std::string::npos);

    // Once the folder is back, lines are written again, still without boxes.
    std::filesystem::create_directory(dir_ / "gone");
    // Only the box is silenced after a failure. Each call still tries to write, so tracing resumes
    // without a restart.
    writeTraceFile("back");
    EXPECT_EQ(readFile(dir_ / "gone" / "Kovex_trace_03.txt"), "05.03.2024\t21:07:09\tback\r\n");
}

} // namespace
} // namespace kov
