/*
 * Tests the program's start and its shared helpers for error boxes, opening text files and help,
 * and language texts. The fixture replaces the system services with scripted ones, so tests queue
 * the answer to a box before the call that shows it, then read the transcript and the recorded
 * launches. The program's folder is a temporary directory, and the files a test puts there decide
 * which path a helper takes.
 */
#include "core/entry/entry.h"

#include <gtest/gtest.h>

#include "platform/program.h"
#include "platform/system/single_instance.h"
#include "platform/testing/scoped_services.h"
#include "tests/support/test_support.h"

namespace kov {
namespace {

class Entry : public testing::Test {
protected:
    // The body runs after all members are built, so dir_ exists here although it is declared last.
    Entry() { services_.setProgramDir(dir_.str()); }
    ScopedProgram program_;
    ScopedServices services_;
    test::TempDir dir_;
};

TEST_F(Entry, ASecondCopyAsksWithNoPreselectedAndNoEnds)
{
    services_.instance().setAnotherCopyRuns(true);
    services_.ui().expectMsgBoxContaining("Wollen sie trotz dem das Programm starten?", MsgResult::No);
    bool loaded = false;
    // Refusing must make Main return false before the load callback runs; the flag proves the
    // callback was not called.
    EXPECT_FALSE(Main([&] { loaded = true; }));
    EXPECT_FALSE(loaded);
    const DialogRecord& box = services_.ui().transcript().at(0);
    EXPECT_EQ(box.text, "Achtung!\r\nEs läuft bereits eine Instanz dieser Anwendung. Sollten sie mit dieser "
                        "Instanz die selben Schnittstellen benutzen, werden die angeschlossenen Geräte nicht "
                        "mehr funktionieren!\r\n\r\nWollen sie trotz dem das Programm starten?");
    EXPECT_EQ(box.buttons, MsgButtons::YesNo);
    // Button 2 of a yes/no box is No, so pressing Enter does not start the second copy.
    EXPECT_EQ(box.defaultButton, 2);
    EXPECT_EQ(box.caption, ""); // the program's title

    services_.ui().expectMsgBox(MsgResult::Yes);
    EXPECT_TRUE(Main([&] { loaded = true; }));
    EXPECT_TRUE(loaded);
}

// "Ja" lets this copy run beside the other, and it claims the lock too: once
// the first copy ends, the next one is still asked.
TEST_F(Entry, ACopyStartedBesideAnotherIsSeenByTheNext)
{
    test::TempDir runtime;
    // All three instances use the same arguments and so compete for the same lock. The runtime
    // folder is separate from the program's.
    LockFileInstance first(runtime.str(), "Kovex", dir_.str());
    ASSERT_FALSE(first.anotherCopyRuns());
    services().instance = std::make_shared<LockFileInstance>(runtime.str(), "Kovex", dir_.str());
    services_.ui().expectMsgBox(MsgResult::Yes);
    // Main has to cope with an empty load callback.
    EXPECT_TRUE(Main({}));
    // After this only the instance held by the services can still own the lock, so the positive
    // answer below must come from the copy that was started with Yes.
    first.release();
    EXPECT_TRUE(LockFileInstance(runtime.str(), "Kovex", dir_.str()).anotherCopyRuns());
}

TEST_F(Entry, TheOnlyCopyStartsWithoutAsking)
{
    bool loaded = false;
    EXPECT_TRUE(Main([&] { loaded = true; }));
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(services_.ui().transcript().empty());
}

TEST_F(Entry, ModuleErrorBoxText)
{
    // With an empty third argument both the leading paragraph and its separator are left out, so
    // the text starts directly with the module line.
    EXPECT_EQ(moduleErrorText("writeTraceFile", "Pfad nicht gefunden", ""),
              "Fehler im Modul: writeTraceFile\r\rPfad nicht gefunden\r\r"
              "Melden Sie diesen Fehler an den Hersteller, damit er gegebenenfalls behoben wird");
    EXPECT_EQ(moduleErrorText("LoadSettings", "Überlauf", "Beim Laden der Einstellungen"),
              "Beim Laden der Einstellungen\r\rFehler im Modul: LoadSettings\r\rÜberlauf\r\r"
              "Melden Sie diesen Fehler an den Hersteller, damit er gegebenenfalls behoben wird");
    services_.ui().expectMsgBox(MsgResult::Ok);
    ShowModuleError("frmMain.Load", "Überlauf");
    const DialogRecord& box = services_.ui().transcript().at(0);
    EXPECT_EQ(box.text, moduleErrorText("frmMain.Load", "Überlauf"));
    EXPECT_EQ(box.buttons, MsgButtons::Ok);
}

TEST_F(Entry, ShowInNotepadStartsTheEditorWithThePathAsOneArgument)
{
    test::writeFile(dir_ / "readme.txt", "x");
    // With true the name is looked up in the program's folder; with false, as further down, the
    // path is used as given.
    ShowInNotepad("readme.txt", true);
    ASSERT_EQ(services_.launcher().launches().size(), 1u);
    EXPECT_EQ(services_.launcher().launches()[0].arguments,
              (std::vector<std::string>{dir_.str() + "/readme.txt"}));

    // Spaces and a semicolon in the name must not split it: the launcher gets one argument holding
    // the exact path.
    const std::string odd = (dir_ / "a; rm -rf x.txt").string();
    test::writeFile(odd, "x");
    ShowInNotepad(odd, false);
    EXPECT_EQ(services_.launcher().launches().at(1).arguments, (std::vector<std::string>{odd}));

    services_.ui().expectMsgBox(MsgResult::Ok);
    ShowInNotepad("history.txt", true);
    EXPECT_EQ(services_.ui().transcript().at(0).text, "Datei " + dir_.str() + "/history.txt nicht gefunden!");
    // A missing file only shows the box, so the count stays at the two earlier launches.
    EXPECT_EQ(services_.launcher().launches().size(), 2u);
}

TEST_F(Entry, ShowHelpOpensThePageBesideTheProgram)
{
    // Nothing shipped at all: the box names the readme that is missing.
    services_.ui().expectMsgBox(MsgResult::Ok);
    ShowHelp();
    EXPECT_EQ(services_.ui().transcript().at(0).text, "Datei " + dir_.str() + "/readme.txt nicht gefunden!");
    EXPECT_TRUE(services_.launcher().launches().empty());

    test::writeFile(dir_ / "readme.txt", "Kovalo");
    // The order of calls and file writes matters, as each call sees only what exists by then. Both
    // calls here fall back to the readme, whether a page is named or not.
    ShowHelp(); // no help pages: the shipped readme
    ShowHelp("Kamera\\kamera.htm");
    std::filesystem::create_directories(dir_ / "help" / "_Highlights");
    std::filesystem::create_directories(dir_ / "help" / "Kamera");
    test::writeFile(dir_ / "help" / "_Highlights" / "highlights.htm", "<html/>");
    test::writeFile(dir_ / "help" / "Kamera" / "kamera.htm", "<html/>");
    ShowHelp();
    // The page name uses a backslash, which has to become a slash to find help/Kamera/kamera.htm.
    ShowHelp("Kamera\\kamera.htm");
    // This path is not opened. The fallback is help/index.html if present and otherwise the
    // readme, so this call opens the readme and the same call after the index is written opens the
    // index. The highlights page serves only calls without a name.
    ShowHelp("../../etc/passwd");
    test::writeFile(dir_ / "help" / "index.html", "<html/>");
    ShowHelp("../../etc/passwd");
    const auto& l = services_.launcher().launches();
    ASSERT_EQ(l.size(), 6u);
    EXPECT_EQ(l[0].program, "xdg-open");
    EXPECT_EQ(l[0].arguments, (std::vector<std::string>{dir_.str() + "/readme.txt"}));
    EXPECT_EQ(l[1].arguments.at(0), dir_.str() + "/readme.txt");
    EXPECT_EQ(l[2].arguments.at(0), dir_.str() + "/help/_Highlights/highlights.htm");
    EXPECT_EQ(l[3].arguments.at(0), dir_.str() + "/help/Kamera/kamera.htm");
    EXPECT_EQ(l[4].arguments.at(0), dir_.str() + "/readme.txt");
    EXPECT_EQ(l[5].arguments.at(0), dir_.str() + "/help/index.html");
    // The single entry is from the very first call; the six that launched something showed no box.
    EXPECT_EQ(services_.ui().transcript().size(), 1u);
}

TEST_F(Entry, ShowHelpSaysSoWhenTheDesktopHasNoOpener)
{
    test::writeFile(dir_ / "readme.txt", "Kovalo");
    // Launches now report failure, so the file is there but nothing can open it.
    services_.launcher().setResult(false);
    services_.ui().expectMsgBox(MsgResult::Ok);
    ShowHelp();
    ASSERT_EQ(services_.ui().transcript().size(), 1u);
    EXPECT_EQ(services_.ui().transcript()[0].text, openerMissingText("xdg-open", dir_.str() + "/readme.txt"));
    // The comparison above only shows that both texts agree; this one makes sure that the text
    // really names the opener.
    EXPECT_NE(services_.ui().transcript()[0].text.find("xdg-open"), std::string::npos);
}

TEST_F(Entry, LanguageHooksReturnTheDefault)
{
    // The number has no influence: even a negative one returns the given text, including an empty
    // one.
    EXPECT_EQ(GetLangString(1001, "Belichtung"), "Belichtung");
    EXPECT_EQ(GetLangString(-5, ""), "");
    InitLanguage();
    // No form is needed here; the two calls only have to return without failing.
    SetFormLanguage(nullptr);
}

} // namespace
} // namespace kov
