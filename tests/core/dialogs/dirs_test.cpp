/*
 * Exercises the directory dialog, whose two kinds of input are stored at different times. The four
 * directory rows are only filtered and checked while being edited; cmdEnd makes them absolute,
 * creates the folders and stores them. The file prefix is stored as soon as its box is left and
 * the check box as soon as it is toggled, so cancel does not undo them. The fixture points the
 * program's folder at a temporary directory, which is what relative and empty names resolve to.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "core/dialogs/frm_dirs.h"
#include "core/entry/trace.h"
#include "core/settings/settings.h"
#include "tests/core/dialogs/dialog_fixture.h"

namespace kov::test {
namespace {

namespace fs = std::filesystem;

class Dirs : public DialogTest {
protected:
    Dirs()
    {
        // The seeded paths all exist and end in a slash, so rows a test leaves alone pass through
        // cmdEnd without a message.
        fs::create_directories(home / "pics");
        Settings& s = settings();
        s.NewPictures = home.str() + "/pics/";
        s.SerienPictures = home.str() + "/";
        s.SystemPictures = home.str() + "/";
        // Row 3 belongs to the trace state, while rows 0 to 2 belong to Settings, so a check of
        // the settings alone would miss it.
        traceState().Protocols = home.str() + "/";
        s.FilePrefix = "KOVA";
        s.SetDirsAfterUse = false;
    }
    QLineEdit* row(FrmDirs& d, int i)
    {
        return child<QLineEdit>(d, ("txtDir(" + std::to_string(i) + ")").c_str());
    }
};

TEST_F(Dirs, LoadShowsDirectoriesPrefixSwitchAndCaptions)
{
    FrmDirs d;
    EXPECT_EQ(d.windowTitle().toStdString(), "Verzeichnisauswahl");
    EXPECT_EQ(row(d, 0)->text().toStdString(), home.str() + "/pics/");
    EXPECT_EQ(row(d, 3)->text().toStdString(), home.str() + "/");
    EXPECT_EQ(child<QLineEdit>(d, "txtPrefix")->text().toStdString(), "KOVA");
    EXPECT_FALSE(child<QCheckBox>(d, "chkSetDirsAfterUse")->isChecked());
    const char* captions[] = {"Bilder:", "Serienaufnahmen", "Korrektur-Bilder:", "Protokolle"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(child<QLabel>(d, ("lblDir(" + std::to_string(i) + ")").c_str())->text().toStdString(),
                  captions[i]);
}

TEST_F(Dirs, TakeOverMakesRelativeNamesAbsoluteCreatesThemAndAddsTheSlash)
{
    FrmDirs d;
    // Setting the text without leaving the box skips the row check, which would object to a
    // relative name. cmdEnd therefore receives it raw and resolves it.
    row(d, 0)->setText("Bilder");                                     // relative: inside the program's folder
    row(d, 1)->setText(QString::fromStdString(home.str() + "/pics")); // exists, no trailing slash
    row(d, 2)->setText(QString::fromStdString(home.str() + "/a/b/c")); // created level by level
    row(d, 3)->setText("");                                            // the program's folder itself
    child<QPushButton>(d, "cmdEnd")->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(settings().NewPictures, home.str() + "/Bilder/");
    EXPECT_TRUE(fs::is_directory(home / "Bilder"));
    EXPECT_EQ(settings().SerienPictures, home.str() + "/pics/");
    EXPECT_EQ(settings().SystemPictures, home.str() + "/a/b/c/");
    EXPECT_TRUE(fs::is_directory(home / "a" / "b" / "c"));
    EXPECT_EQ(traceState().Protocols, home.str() + "/");
}

TEST_F(Dirs, ADirectoryThatCannotBeMadeIsReportedAndBecomesTheProgramsFolder)
{
    // A regular file stands where a parent folder would be needed, so creating file/sub has to
    // fail.
    writeFile(home / "file", "x");
    FrmDirs d;
    row(d, 0)->setText(QString::fromStdString(home.str() + "/file/sub"));
    services.ui().expectMsgBoxContaining("Konnte Verzeichnis", MsgResult::Ok);
    child<QPushButton>(d, "cmdEnd")->click();
    EXPECT_EQ(settings().NewPictures, home.str() + "/");
}

TEST_F(Dirs, PrefixIsFilledUpToFourCharactersAndLongerOnesAreRefused)
{
    struct Case {
        const char* typed;
        const char* stored; // nullptr: refused, FilePrefix stays "KOVA"
    };
    // Short prefixes are filled with zeros at the end, so AB becomes AB00. The length counts
    // characters: ÄÖ is already four bytes in UTF-8 but still gets two zeros. The slash reaches
    // the check only because setText bypasses the key filter.
    for (const Case& c : {Case{"AB", "AB00"}, Case{"", "0000"}, Case{"WXYZ", "WXYZ"}, Case{"ÄÖ", "ÄÖ00"},
                          Case{"ABCDE", nullptr}, Case{"a/b", nullptr}}) {
        // An accepted prefix is stored at once, so it has to be reset or a refusal could not be
        // told from the value of the previous pass.
        settings().FilePrefix = "KOVA";
        FrmDirs d;
        auto* box = child<QLineEdit>(d, "txtPrefix");
        box->setText(QString::fromUtf8(c.typed));
        if (!c.stored)
            services.ui().expectMsgBox(MsgResult::Ok);
        leave(box);
        if (c.stored) {
            EXPECT_EQ(settings().FilePrefix, c.stored) << c.typed;
            EXPECT_EQ(box->text().toStdString(), c.stored);
        } else {
            EXPECT_EQ(settings().FilePrefix, "KOVA") << c.typed;
            EXPECT_EQ(services.ui().transcript().back().icon, MsgIcon::Critical);
        }
    }
    // The record spans all passes and only the two refused cases add to it, in table order: the
    // length first, then the slash.
    const auto messages = services.ui().messages();
    EXPECT_EQ(messages[0], "Es sind maximal 4 Zeichen erlaubt!");
    EXPECT_EQ(messages[1], "Das Zeichen '/' ist im Prefix nicht erlaubt!");
}

TEST_F(Dirs, PrefixAndSwitchTakeEffectAtOnceAndCancelDropsOnlyTheDirectories)
{
    FrmDirs d;
    child<QCheckBox>(d, "chkSetDirsAfterUse")->setChecked(true);
    auto* prefix = child<QLineEdit>(d, "txtPrefix");
    prefix->setText("NEU");
    leave(prefix);
    // A directory row waits for cmdEnd, so cancel leaves no setting changed by it and no folder on
    // disk.
    row(d, 0)->setText("Anders");
    child<QPushButton>(d, "cmdCancel")->click();
    EXPECT_TRUE(settings().SetDirsAfterUse);
    EXPECT_EQ(settings().FilePrefix, "NEU0");
    EXPECT_EQ(settings().NewPictures, home.str() + "/pics/");
    EXPECT_FALSE(fs::exists(home / "Anders"));
}

TEST_F(Dirs, FolderChoicePutsTheChosenFolderIntoItsRow)
{
    FrmDirs d;
    services.ui().expectDirectory("/data/Bilder/Neu");
    child<QPushButton>(d, "cmdSelDir(0)")->click();
    // The choice is entered as picked, without the closing slash; that is added only when cmdEnd
    // takes the row over.
    EXPECT_EQ(row(d, 0)->text().toStdString(), "/data/Bilder/Neu");
    EXPECT_EQ(services.ui().transcript().back().text, "Auswahl Verzeichnis für Bilder:");
    // For a directory choice the transcript's caption holds the folder the choice starts from,
    // here the row's current text.
    EXPECT_EQ(services.ui().transcript().back().caption, home.str() + "/pics/");

    services.ui().expectDirectoryCancel();
    child<QPushButton>(d, "cmdSelDir(3)")->click();
    EXPECT_EQ(row(d, 3)->text().toStdString(), home.str() + "/");
}

TEST_F(Dirs, RowsFilterKeysAndCheckTheNameWhenLeft)
{
    FrmDirs d;
    auto* box = row(d, 1);
    box->clear();
    // The characters *, ? and | are dropped while typing, but the colon and the slash stay.
    QTest::keyClicks(box, "/a*b?:c/d|");
    EXPECT_EQ(box->text().toStdString(), "/ab:c/d");

    box->setText("relativ");
    services.ui().expectMsgBoxContaining("Laufverksbuchstaben", MsgResult::Ok);
    leave(box);
    box->setText("/x//y");
    // The message names the doubled separator as two backslashes, although the text holds two
    // slashes.
    services.ui().expectMsgBoxContaining("'\\\\'", MsgResult::Ok);
    leave(box);
    box->setText("/gut/so");
    leave(box); // no message
    box->setText("");
    leave(box); // empty: no message either
}

TEST_F(Dirs, PrefixBoxDropsThePathSeparator)
{
    FrmDirs d;
    auto* box = child<QLineEdit>(d, "txtPrefix");
    box->clear();
    QTest::keyClicks(box, "a/b");
    EXPECT_EQ(box->text().toStdString(), "ab");
}

} // namespace
} // namespace kov::test
