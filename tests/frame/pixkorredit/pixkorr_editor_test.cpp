// The pixel-correction list editor's rules with scripted dialogs and a line
// editor that answers from a list.
#include "frame/pixkorredit/pixkorr_editor.h"

#include <QCheckBox>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "core/camtable/camtable.h"
#include "core/settings/settings.h"
#include "core/settings/settings_paths.h"
#include "frame/io/picture_files.h"
#include "frame/pixkorr/pixkorr.h"
#include "frame/pixkorredit/frm_pix_korr_edit.h"
#include "frame/record/frame_globals.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/support/test_support.h"

namespace kov {
namespace {

using test::readFile;
using test::TempDir;
using test::toggleFromOutside;
using test::writeFile;

// Camera 21 with `count` binnings; binning i is (768 / (i + 1)) x (512 / (i + 1)).
class PixKorrEditorTest : public testing::Test {
protected:
    explicit PixKorrEditorTest(int count = 2)
    {
        services.setProgramDir(dir.str());
        services.ui().autoAcknowledge(false);
        auto& t = cameraTables();
        t.FirstCamTyp = 21;
        t.LastCamTyp = 21;
        t.CamCount = 1;
        KameraInfo cam;
        cam.Name = "TALVO402";
        cam.BinningCount = static_cast<int16_t>(count);
        t.CamTable = {cam};
        t.BinTable.assign(1, std::vector<BinningInfo>(9));
        for (int i = 0; i < count; ++i) {
            BinningInfo& b = t.BinTable[0][static_cast<size_t>(i)];
            b.Width = static_cast<int16_t>(768 / (i + 1));
            b.Height = static_cast<int16_t>(512 / (i + 1));
            b.Name = std::to_string(i + 1) + "x" + std::to_string(i + 1);
            b.PixKorrFile = pixKorrFileName(21, i);
        }
        selectCamType(21);
        setFileTypes();
        settings().SystemPictures = (dir / "korr").string() + "/";
        std::filesystem::create_directories(dir / "korr");
        links().setDarkSubtraction = [this](bool on, const CCDFrame& dark) {
            darkSwitch = on;
            darkSwitchFile = dark.FileName;
        };
        links().refreshCameraCaption = [this] { ++captions; };
    }

    static PixKorrEditorLinks& links() { return pixKorrEditorLinks(); }
    std::filesystem::path file(int binning) const { return dir / pixKorrFileName(21, binning); }
    void writeKorr(int binning, const std::string& text) const { writeFile(file(binning), text); }

    // The line editor: records what it was opened on and answers the next scripted line.
    PixKorrEditor::LineEditor lineEditor()
    {
        return [this](const std::string& line, const std::string& header) -> std::optional<std::string> {
            opened.push_back(line + " | " + header);
            if (answers.empty())
                return std::nullopt;
            auto a = answers.front();
            answers.pop_front();
            return a;
        };
    }

    ScopedProgram program;
    ScopedServices services;
    TempDir dir;
    std::deque<std::optional<std::string>> answers;
    std::vector<std::string> opened;
    bool darkSwitch = false;
    std::string darkSwitchFile;
    int captions = 0;
    PixKorrEditor e{lineEditor()};
};

class SevenBinnings : public PixKorrEditorTest {
protected:
    SevenBinnings() : PixKorrEditorTest(7) {}
};

TEST_F(SevenBinnings, OpeningOffersFourBinningsAndKeepsTheCamerasBinning)
{
    cameraTables().Binning = 5;
    e.Form_Load();
    EXPECT_EQ(e.cboBinning, (std::vector<std::string>{"1x1", "2x2", "3x3", "4x4"}));
    EXPECT_EQ(e.cboBinningIndex, 3);
    EXPECT_EQ(e.shownBinning(), 3);
    EXPECT_EQ(cameraTables().Binning, 5); // only the list's choice is lowered
    // The missing file is made with its header and shows an empty list.
    EXPECT_EQ(readFile(file(3)), "H;192;128\r\n");
    EXPECT_EQ(e.lblHeader, "H;192;128");
    EXPECT_TRUE(e.lstFileLines.empty());
    EXPECT_FALSE(e.changed());
    // A switch for every binning of the camera.
    for (int i = 0; i < kPixKorrSwitches; ++i)
        EXPECT_EQ(e.chkPixKorrEnabled[static_cast<size_t>(i)], i < 7) << i;
}

TEST_F(PixKorrEditorTest, OpeningOnAGivenBinning)
{
    writeKorr(1, "H;384;256\r\nP;1;2;1;3\r\n\r\nL;5;0;9;4;6\r\n");
    cameraTables().PixKorr = {false, true};
    e.Form_Load(1);
    EXPECT_EQ(e.shownBinning(), 1);
    EXPECT_EQ(e.lstFileLines, (std::vector<std::string>{"P;1;2;1;3", "", "L;5;0;9;4;6"}));
    EXPECT_FALSE(e.chkPixKorr[0]);
    EXPECT_TRUE(e.chkPixKorr[1]); // its set has entries and its switch is on
}

TEST_F(PixKorrEditorTest, AWrongHeaderIsCorrectedOnTheNextSave)
{
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> list; // what the list shows
        bool unreadable;               // the camera's reading refuses the file
    };
    const Case cases[] = {
        {"another size", "H;100;50\r\nP;1;2;1;3\r\n", {"P;1;2;1;3"}, true},
        // A first line that is no header at all is a correction line: it stays.
        {"no header", "P;1;2;1;3\r\nP;5;5;5;6\r\n", {"P;1;2;1;3", "P;5;5;5;6"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeKorr(0, c.file);
        if (c.unreadable)
            services.ui().expectMsgBoxContaining("Fehler beim lesen der PixKorr-Datei", MsgResult::Ok);
        services.ui().expectMsgBoxContaining("Falscher Headereintrag! Fehler wurde korrigiert.",
                                             MsgResult::Ok);
        PixKorrEditor editor(lineEditor());
        editor.Form_Load(0);
        EXPECT_EQ(editor.lstFileLines, c.list);
        EXPECT_TRUE(editor.changed());
        EXPECT_TRUE(editor.cmdOk_Click());
        std::string expected = "H;768;512\r\n";
        for (const auto& l : c.list)
            expected += l + "\r\n";
        EXPECT_EQ(readFile(file(0)), expected);
        services.ui().verify();
    }
}

TEST_F(PixKorrEditorTest, NewEditAndDeleteLines)
{
    e.Form_Load(0);
    // An empty list: "Bearbeiten" adds a new line.
    answers = {"P;10;20;10;21", std::nullopt, "P;3;4;3;5", "P;11;20;11;21"};
    e.cmdEdit_Click();
    EXPECT_EQ(e.lstFileLines, (std::vector<std::string>{"P;10;20;10;21"}));
    EXPECT_EQ(e.lstFileLinesIndex, 0);
    EXPECT_TRUE(e.changed());
    e.cmdNewLine_Click(); // cancelled: nothing
    e.cmdNewLine_Click();
    EXPECT_EQ(e.lstFileLines.size(), 2u);
    EXPECT_EQ(e.lstFileLinesIndex, 1);
    e.lstFileLinesIndex = 0;
    e.lstFileLines_DblClick(); // replaces the line opened
    EXPECT_EQ(e.lstFileLines[0], "P;11;20;11;21");
    EXPECT_EQ(opened, (std::vector<std::string>{"P | H;768;512", "P | H;768;512", "P | H;768;512",
                                                "P;10;20;10;21 | H;768;512"}));

    // Deleting: a line must be selected, and the question answered Yes.
    e.lstFileLinesIndex = -1;
    services.ui().expectMsgBoxContaining("Bitte markieren sie eine Zeile.", MsgResult::Ok);
    e.cmdDelLine_Click();
    e.lstFileLinesIndex = 1;
    services.ui().expectMsgBoxContaining("Zeile wirklich löschen ?", MsgResult::No);
    e.cmdDelLine_Click();
    EXPECT_EQ(e.lstFileLines.size(), 2u);
    services.ui().expectMsgBoxContaining("Zeile wirklich löschen ?", MsgResult::Yes);
    e.cmdDelLine_Click();
    EXPECT_EQ(e.lstFileLines, (std::vector<std::string>{"P;11;20;11;21"}));
    EXPECT_EQ(services.ui().transcript().back().caption, "Zeile löschen");

    services.ui().expectMsgBoxContaining("Wollen sie wirklich alle Einträge löschen?", MsgResult::No);
    e.cmdDelAll_Click();
    EXPECT_EQ(e.lstFileLines.size(), 1u);
    services.ui().expectMsgBoxContaining("Wollen sie wirklich alle Einträge löschen?", MsgResult::Yes);
    e.cmdDelAll_Click();
    EXPECT_TRUE(e.lstFileLines.empty());
    // OK after deleting all: the header alone is written and the window closes.
    EXPECT_TRUE(e.cmdOk_Click());
    EXPECT_EQ(readFile(file(0)), "H;768;512\r\n");
}

TEST_F(PixKorrEditorTest, SavedLinesAreReloadedForTheCamera)
{
    e.Form_Load(0);
    answers = {"L;5;9;3;4;6"};
    e.cmdNewLine_Click();
    EXPECT_TRUE(e.cmdOk_Click()); // a usable entry: the window closes
    EXPECT_EQ(readFile(file(0)), "H;768;512\r\nL;5;9;3;4;6\r\n");
    EXPECT_EQ(cameraTables().PixKorrSets[0].LineCount(), 7);
}

TEST_F(PixKorrEditorTest, AbbruchAsksAndAHeaderOnlyFileKeepsTheWindowOnce)
{
    writeKorr(0, "H;768;512\r\nP;1;2;1;3\r\n");
    e.Form_Load(0);
    services.ui().expectMsgBoxContaining("Wollen sie wirklich alle Einträge löschen?", MsgResult::Yes);
    e.cmdDelAll_Click();
    services.ui().expectMsgBoxContaining("Wollen sie die Änderungen speichern?", MsgResult::Yes);
    EXPECT_FALSE(e.cmdAbbruch_Click()); // written, but no usable entry: stays open
    EXPECT_EQ(readFile(file(0)), "H;768;512\r\n");
    EXPECT_TRUE(e.cmdAbbruch_Click()); // nothing changed any more
}

TEST_F(PixKorrEditorTest, SwitchingTheBinningAsksAboutChanges)
{
    writeKorr(0, "H;768;512\r\nP;1;2;1;3\r\n");
    writeKorr(1, "H;384;256\r\nP;7;7;7;8\r\n");
    e.Form_Load(0);
    answers = {"P;2;2;2;3", "P;4;4;4;5"};

    // No: the file stays as it was, the other binning is shown.
    e.cmdNewLine_Click();
    services.ui().expectMsgBoxContaining("Wollen sie die Änderungen speichern?", MsgResult::No);
    e.cboBinning_Click(1);
    EXPECT_EQ(e.shownBinning(), 1);
    EXPECT_EQ(e.lstFileLines, (std::vector<std::string>{"P;7;7;7;8"}));
    EXPECT_EQ(readFile(file(0)), "H;768;512\r\nP;1;2;1;3\r\n");

    // Yes: written before the other binning is shown.
    e.cmdNewLine_Click();
    services.ui().expectMsgBoxContaining("Wollen sie die Änderungen speichern?", MsgResult::Yes);
    e.cboBinning_Click(0);
    EXPECT_EQ(readFile(file(1)), "H;384;256\r\nP;7;7;7;8\r\nP;4;4;4;5\r\n");
    EXPECT_EQ(e.shownBinning(), 0);

    // A list that gives no usable entry keeps its binning shown once.
    services.ui().expectMsgBoxContaining("alle Einträge", MsgResult::Yes);
    e.cmdDelAll_Click();
    services.ui().expectMsgBoxContaining("Wollen sie die Änderungen speichern?", MsgResult::Yes);
    e.cboBinning_Click(1);
    EXPECT_EQ(e.shownBinning(), 0);
    EXPECT_EQ(e.cboBinningIndex, 0);
    e.cboBinning_Click(1);
    EXPECT_EQ(e.shownBinning(), 1);
}

TEST_F(PixKorrEditorTest, AFileThatCannotBeWrittenKeepsTheOldOneAndTheList)
{
    writeKorr(0, "H;768;512\r\nP;1;2;1;3\r\n");
    e.Form_Load(0);
    answers = {"P;2;2;2;3"};
    e.cmdNewLine_Click();
    services.ui().expectMsgBoxContaining("Die Pixelkorrektur konnte nicht gespeichert werden!",
                                         MsgResult::Ok);
    bool closed = false;
    {
        test::FileSizeLimit full(24); // the new file needs 33 bytes
        closed = e.cmdOk_Click();
    }
    EXPECT_FALSE(closed);
    EXPECT_TRUE(e.changed());
    EXPECT_EQ(e.lstFileLines.size(), 2u);
    EXPECT_EQ(readFile(file(0)), "H;768;512\r\nP;1;2;1;3\r\n");
    // The next try goes through.
    EXPECT_TRUE(e.cmdOk_Click());
    EXPECT_EQ(readFile(file(0)), "H;768;512\r\nP;1;2;1;3\r\nP;2;2;2;3\r\n");
}

TEST_F(PixKorrEditorTest, SwitchingOnABinningWithoutEntries)
{
    e.Form_Load(0);
    // No: unticked, the switch off.
    services.ui().expectMsgBoxContaining("Es liegen keine Korrekturinformationen", MsgResult::No);
    e.setChkPixKorr(0, true);
    EXPECT_FALSE(e.chkPixKorr[0]);
    EXPECT_FALSE(cameraTables().PixKorr[0]);

    // Yes edits the list of that binning, not the one shown, and leaves the
    // shown one with the usual question.
    answers = {"P;9;9;9;10", "P;1;1;1;2"};
    e.cmdNewLine_Click();
    services.ui().expectMsgBoxContaining("Es liegen keine Korrekturinformationen", MsgResult::Yes);
    services.ui().expectMsgBoxContaining("Wollen sie die Änderungen speichern?", MsgResult::Yes);
    e.setChkPixKorr(1, true);
    EXPECT_EQ(e.shownBinning(), 1);
    EXPECT_EQ(opened.back(), "P | H;384;256");
    EXPECT_EQ(e.lstFileLines, (std::vector<std::string>{"P;1;1;1;2"}));
    EXPECT_TRUE(e.chkPixKorr[1]);
    EXPECT_TRUE(cameraTables().PixKorr[1]);
    EXPECT_EQ(readFile(file(0)), "H;768;512\r\nP;9;9;9;10\r\n");
    EXPECT_TRUE(e.cmdOk_Click());
    EXPECT_EQ(cameraTables().PixKorrSets[1].PointCount(), 1);
    EXPECT_GE(captions, 2); // the camera window's caption follows every switch
}

// The window's boxes, toggled from outside the program (an accessibility
// client changes the state without a click), do what a click does: the
// correction switch of the binning, and the dark with its choice.
TEST_F(PixKorrEditorTest, EveryBoxOfTheWindowFollowsItsStateHoweverItChanges)
{
    writeKorr(0, "H;768;512\r\nP;1;1;1;2\r\n");
    writeKorr(1, "H;384;256\r\nP;3;3;3;4\r\n");
    CCDFrame f;
    f.resizePicture(768, 512);
    f.markValid();
    const std::string dark = (dir / "korr" / "d.fit").string();
    ASSERT_TRUE(SaveCCDFrame(f, dark));
    FrmPixKorrEdit w(nullptr, 0);
    struct Row {
        const char* box;
        std::function<bool()> kept;
        std::function<void()> beforeTicking;
    };
    const Row rows[] = {
        {"chkPixKorr(0)", [] { return cameraTables().PixKorr[0]; }, [] {}},
        {"chkPixKorr(1)", [] { return cameraTables().PixKorr[1]; }, [] {}},
        // Ticked without a file: the choice opens, and the chosen dark is switched on.
        {"chkDF", [&] { return darkSwitch && darkSwitchFile == dark; },
         [&] { services.ui().expectOpenFile(dark); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.box);
        auto* box = w.findChild<QCheckBox*>(r.box);
        ASSERT_NE(box, nullptr);
        ASSERT_FALSE(box->isChecked());
        for (const bool on : {true, false}) {
            if (on)
                r.beforeTicking();
            const int before = captions;
            ASSERT_TRUE(toggleFromOutside(box));
            EXPECT_EQ(box->isChecked(), on);
            EXPECT_EQ(r.kept(), on);
            if (r.box != std::string("chkDF")) {
                EXPECT_GT(captions, before); // the camera window's caption follows
            }
            services.ui().verify();
        }
    }
}

TEST_F(PixKorrEditorTest, ChoosingADarkFrame)
{
    CCDFrame f;
    f.resizePicture(768, 512);
    f.markValid();
    const std::string dark = (dir / "korr" / "d.fit").string();
    ASSERT_TRUE(SaveCCDFrame(f, dark));
    e.Form_Load(0);

    // Ticked without a file: the choice; cancelled, the box goes off again.
    services.ui().expectOpenFileCancel();
    e.setChkDF(true);
    EXPECT_FALSE(e.chkDF);
    EXPECT_FALSE(darkSwitch);

    services.ui().expectOpenFile(dark);
    e.cmdOpenDarkFrameFile_Click();
    EXPECT_TRUE(e.chkDF);
    EXPECT_EQ(e.txtDarkFrame, dark);
    EXPECT_EQ(frameGlobals().objCCDDarkFrame.FileName, dark);
    EXPECT_EQ(frameGlobals().objCCDDarkFrame.Width, 768);
    EXPECT_TRUE(darkSwitch);
    EXPECT_EQ(darkSwitchFile, dark);
    EXPECT_EQ(services.ui().transcript().back().text, "Auswahl des DarkFrame-Datei");
    e.setChkDF(false);
    EXPECT_FALSE(darkSwitch);
}

TEST_F(PixKorrEditorTest, RecordingADarkFrame)
{
    WallTime t = services.clock().localTime();
    t.hour = 21;
    t.minute = 30;
    t.second = 45;
    services.clock().setLocalTime(t);
    settings().SerienFileFormat = 1;
    links().exposureTime = [] { return 5.0f; };
    int taken = 0;
    bool valid = true;
    links().takeDarkPicture = [&] {
        ++taken;
        CCDFrame f;
        f.resizePicture(768, 512);
        if (valid)
            f.markValid();
        return f;
    };
    e.Form_Load(0);
    const std::string korr = (dir / "korr").string() + "/";

    // The name proposed, a bare name given: the file takes the chosen type's extension.
    services.ui().expectOpenFile(korr + "DF_213045_5000", 1);
    e.cmdDarkframe_Click();
    const auto& request = services.ui().transcript().back();
    EXPECT_EQ(request.text, "Festlegen der Darkfield-Datei");
    EXPECT_EQ(request.defaultText, "DF_213045_5000");
    EXPECT_EQ(taken, 1);
    EXPECT_TRUE(std::filesystem::exists(korr + "DF_213045_5000.fit"));
    EXPECT_TRUE(e.chkDF);
    EXPECT_EQ(e.txtDarkFrame, korr + "DF_213045_5000.fit");
    EXPECT_EQ(frameGlobals().objCCDDarkFrame.FileName, korr + "DF_213045_5000.fit");
    EXPECT_TRUE(darkSwitch);

    struct Failure {
        const char* name;
        const char* path;
        bool pictureValid;
        const char* message; // shown by the writer
    };
    const Failure failures[] = {
        {"the exposure failed", "dark2.fit", false, nullptr},
        {"the file could not be written", "dark3.fit", true, "Fehler beim Zugriff auf Pfad/Datei"},
    };
    std::filesystem::create_directory(korr + "dark3.fit"); // a folder in the file's place
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        valid = f.pictureValid;
        services.ui().expectOpenFile(korr + f.path, 1);
        if (f.message)
            services.ui().expectMsgBoxContaining(f.message, MsgResult::Ok);
        e.cmdDarkframe_Click();
        EXPECT_FALSE(e.chkDF);
        EXPECT_EQ(e.txtDarkFrame, "");
        EXPECT_FALSE(darkSwitch);
        services.ui().verify();
    }

    // Cancelling the name changes nothing and takes no picture.
    services.ui().expectOpenFileCancel();
    e.cmdDarkframe_Click();
    EXPECT_EQ(taken, 3);
}

} // namespace
} // namespace kov
