/*
 * Tests the drying agent reminder, the status report, the about box and the start of a system
 * information tool. The fixture gives each test its own directory, settings file and program
 * state, and stands in for message boxes and program launches through services_. Tests press the
 * windows' own handlers and then look at the settings in memory, the file on disk or the recorded
 * launches. An expected message box is announced before the action that raises it.
 */
#include <QLabel>
#include <QListWidget>
#include <gtest/gtest.h>

#include "core/about/about.h"
#include "core/about/frm_about.h"
#include "core/entry/trace.h"
#include "core/ini/ini_access.h"
#include "core/settings/settings.h"
#include "platform/ini/profile.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/support/test_support.h"

namespace kov {
namespace {

class AboutTest : public testing::Test {
protected:
    // The members exist before this body runs, so the paths can be set here. As dir_ is declared
    // first it is also destroyed last, after the program state and services that refer to it.
    AboutTest()
    {
        services_.setProgramDir(dir_.str());
        IniFile() = (dir_ / "Kovex_setting.ini").string();
        settings().ProgName = "Kovalo";
        settings().NextRememberPeriod = 30;
    }
    // Reads the file and not the settings in memory; the placeholder tells a key that was never
    // written from one with a value.
    std::string stored() const
    {
        return readProfileString(IniFile(), "System", "NextRemember").value_or("<missing>");
    }
    test::TempDir dir_;
    ScopedProgram program_;
    ScopedServices services_;
};

TEST_F(AboutTest, DayNumberIsTheJulianDateOfTodayAtMidnight)
{
    // The fake clock's local date is 15 January 2024: JD 2460324.5 at 0 h.
    EXPECT_EQ(todayDayNumber(), 2460324);
}

TEST_F(AboutTest, ReminderTextsNameThePeriodAndEachAnswerStoresItsDate)
{
    FrmRemember w;
    EXPECT_NE(w.findChild<QLabel*>("lblHinweis")->text().indexOf("alle 30 Tage gewechselt"), -1);
    EXPECT_EQ(rememberOption1Text(30),
              "Ich habe gerade das Trockenmittel gewechselt. Erinnern sie mich wieder in 30 Tagen.");
    const int32_t today = todayDayNumber();
    // An arbitrary date that must survive option 0, in memory and without a write to the file.
    settings().NextRemember = 1234;
    w.setOption(0);
    w.cmdGo_Click();
    EXPECT_EQ(settings().NextRemember, 1234);
    EXPECT_EQ(stored(), "<missing>");
    // Option 1 uses the period of 30 days set by the fixture, option 2 a fixed week.
    const std::pair<int, int32_t> cases[] = {{1, today + 30}, {2, today + 7}};
    for (const auto& [option, date] : cases) {
        FrmRemember again;
        again.setOption(option);
        again.cmdGo_Click();
        EXPECT_EQ(settings().NextRemember, date);
        EXPECT_EQ(stored(), std::to_string(date));
    }
}

TEST_F(AboutTest, ReminderAtStartWritesAZeroDateAndIsDueOnlyAfterIt)
{
    const int32_t today = todayDayNumber();
    // Zero stands for no date yet: the check sets one a full period ahead and does not remind at
    // once.
    settings().NextRemember = 0;
    EXPECT_FALSE(rememberDueAtStart());
    EXPECT_EQ(stored(), std::to_string(today + 30));
    // The comparison is strict: a reminder dated today is not due, one dated yesterday is.
    settings().NextRemember = today;
    EXPECT_FALSE(rememberDueAtStart());
    settings().NextRemember = today - 1;
    EXPECT_TRUE(rememberDueAtStart());
}

TEST_F(AboutTest, StatusFileEndsEveryLineWithCrLfAndReportsWhereItWent)
{
    traceState().Protocols = dir_.str() + "/";
    // The old content has 30 bytes and the new report 24, so a save that did not truncate the file
    // would leave a tail behind.
    test::writeFile(dir_ / "Status.txt", "an old and longer report\r\n\r\n\r\n");
    services_.ui().expectMsgBoxContaining("Statusbericht gespeichert in: " + (dir_ / "Status.txt").string(),
                                          MsgResult::Ok);
    FrmStatusbericht w;
    for (const char* line : {"line 1", "line 2", "line 3"})
        w.lstStatusLines()->addItem(line);
    w.cmdSave_Click();
    EXPECT_EQ(test::readFile(dir_ / "Status.txt"), "line 1\r\nline 2\r\nline 3\r\n");

    // A protocol folder that does not exist: the error names the file, the window stays.
    traceState().Protocols = (dir_ / "missing").string() + "/";
    services_.ui().expectMsgBoxContaining(
        "Fehler beim erstellen der Datei: '" + (dir_ / "missing/Status.txt").string() + "'", MsgResult::Ok);
    EXPECT_FALSE(saveStatusReport({"x"}));
}

TEST_F(AboutTest, AboutBoxTexts)
{
    FrmAbout w;
    EXPECT_EQ(w.windowTitle(), "Info QZM");
    EXPECT_EQ(w.findChild<QLabel*>("lblTitle")->text(), "Kovalo");
    // Compares only the fixed word, so the test does not depend on the version number.
    EXPECT_EQ(w.findChild<QLabel*>("lblVersion")->text().left(8), "Version ");
    EXPECT_TRUE(
        w.findChild<QLabel*>("lblDescription")
            ->text()
            .startsWith(
                "Kovalo ist eine Software zum Ansteuern der USB CCD-Kameras von Talvo Kamerasysteme. "));
    EXPECT_EQ(w.findChild<QLabel*>("lblDisclaimer")->text(),
              "Bitte beachten sie:\nDie Verwendung dieses Programmes erfolgt auf eigene Gefahr!");
}

TEST_F(AboutTest, SystemInformationWithoutAProgramIsAMessage)
{
    const QByteArray oldPath = qgetenv("PATH");
    // The destructor puts PATH back even when an assertion leaves the test early; later tests in
    // the same process would otherwise inherit the changed one.
    struct Restore {
        QByteArray path;
        ~Restore() { qputenv("PATH", path); }
    } restore{oldPath};
    // The test directory holds no program at this point, so the search must come up empty.
    qputenv("PATH", QByteArray(dir_.str().c_str()));
    services_.ui().expectMsgBoxContaining("Systeminformationsprogramm zur Zeit nicht verfügbar.",
                                          MsgResult::Ok);
    StartSysInfo();
    EXPECT_TRUE(services_.launcher().launches().empty());
    // One on the path is started.
    const auto tool = dir_ / "hardinfo";
    test::writeFile(tool, "#!/bin/sh\n");
    // A file written as text is not executable by default, and the search is for a program that
    // can be run.
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    StartSysInfo();
    ASSERT_EQ(services_.launcher().launches().size(), 1u);
    EXPECT_EQ(services_.launcher().launches()[0].program, tool.string());
}

} // namespace
} // namespace kov
