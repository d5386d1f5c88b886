// The "Korrektur" tab in demo mode: recording, choosing and switching dark and
// flat frames, the path boxes, the size check, the automatic dark choice, the
// offset box and the pixel-correction switches.
#include "acquisition/camwindow/correction_tab.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <filesystem>

#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/cam_window_state.h"
#include "acquisition/camwindow/correction_page.h"
#include "acquisition/camwindow/series_page.h"
#include "acquisition/exposure/exposure.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "core/settings/settings_paths.h"
#include "display/model/status_sources.h"
#include "frame/io/picture_files.h"
#include "frame/pixkorr/pixkorr.h"
#include "frame/record/frame_globals.h"
#include "tests/acquisition/camwindow/cam_fixture.h"
#include "tests/support/test_support.h"

namespace kov::test {
namespace {

// A loaded camera window in demo mode with its own program and correction folders. The
// RefreshValues hook serves as a probe: it notes the shutter and sub-frame state at the moment the
// program calls it, which a test could not see once the recording is over.
class CorrectionTest : public CamTest {
protected:
    // The members, w among them, are already built when this body runs. What the window is to find
    // must therefore be in place before Form_Load near the end, not before its construction.
    CorrectionTest()
    {
        setDemo(true);
        // Fixes the decimal sign for the numbers typed and shown in these tests, such as 100.5 in
        // the offset box.
        setDecimalChar('.');
        services.setProgramDir(home.str());
        // The window's load reads the correction files of both binnings.
        auto& row = cameraTables().BinTable[0];
        // Two rounds match the BinningCount of 2 that the base fixture sets.
        for (int b = 0; b < 2; ++b)
            row[static_cast<size_t>(b)].PixKorrFile = pixKorrFileName(21, b);
        auto& s = settings();
        s.FileExt = {"AST", "FIT", "BMP", "JPG", "TIF"};
        // An index into FileExt: 1 makes FIT the type of the series files, and so the type for
        // names typed without an extension.
        s.SerienFileFormat = 1;
        s.IntTimer = 1;
        // Five seconds, which the proposed file name carries as 5000.
        s.Integrationszeit = 5;
        s.SystemPictures = home.str() + "/korr/";
        std::filesystem::create_directory(home / "korr");
        s.OpenFileFilter = "Alle Formate (*.ast;*.fit)|*.ast;*.fit|AST-Formate (*.ast)|*.ast|FIT-Formate "
                           "(*.fit;*.fts;*.fits)|*.fit;*.fts;*.fits";
        s.SaveFileFilter = "AST-Formate (*.ast)|*.ast|FIT-Formate (*.fit;*.fts;*.fits)|*.fit;*.fts;*.fits";
        acquisitionState().IntTime = 1;
        // The demo sky is black except for one bright pixel at column 100, row 50. The index is
        // row times width plus column, and markValid comes after the pixel is written.
        CCDFrame& demo = frameGlobals().objCCDDemoFrame;
        demo.resizePicture(3072, 2048);
        demo.mutablePixels()[50 * 3072 + 100] = 5000;
        demo.markValid();
        w.Form_Load();
        // Set after the load so that the probe does not record anything the load does.
        mainWindowLink().RefreshValues = [this](PicForm*) {
            shutterClosed = acquisitionState().NoShutterAc;
            subFrame = camWindowState().Ausschnitt;
        };
    }
    // The hook holds this object's address in a global link. It is removed here, while the members
    // it writes to still exist.
    ~CorrectionTest() override { mainWindowLink().RefreshValues = nullptr; }

    // Plain joining works because SystemPictures ends with a slash.
    std::string korrPath(const std::string& name) const { return settings().SystemPictures + name; }
    // A picture file of the given size in the correction directory.
    std::string writePicture(const std::string& name, int width, int height)
    {
        // The tests use the picture for its size and name, so no pixels are set. A failed save
        // marks the test as failed but still returns the path, as EXPECT does not stop the test.
        CCDFrame f;
        f.resizePicture(width, height);
        f.markValid();
        const std::string path = korrPath(name);
        EXPECT_TRUE(SaveCCDFrame(f, path));
        return path;
    }

    // Hides the folder of the same name in the base fixture. It is declared before the window, so
    // it is removed after the window is gone.
    TempDir home;
    CamWindow w;
    // Refers to a part of w and therefore has to be declared after it.
    CorrectionTab& k = w.correction;
    // Both flags start at the opposite of what a dark recording must give. If the hook did not
    // run, the checks would fail instead of passing by chance.
    bool shutterClosed = false;
    bool subFrame = true;
};

// Follows one choice through every place that keeps it: the tab's box and path, the window state,
// the frame in memory and the sources of the status report. They have to agree after a recording,
// since different parts of the program read different ones.
TEST_F(CorrectionTest, RecordingADarkThenAFlatTakesFullPicturesAndSwitchesBothOn)
{
    camWindowState().Ausschnitt = true; // a sub-frame start came before
    const std::string dark = korrPath("dark1.fit");
    services.ui().expectOpenFile(dark);
    k.cmdDarkframe_Click();

    // The record of the first dialog. Its caption field holds the folder in which the dialog
    // opens, and its default text the proposed name, which starts with DF_ and ends with the
    // exposure time in milliseconds.
    const DialogRecord& d = services.ui().transcript().at(0);
    EXPECT_EQ(d.text, "Festlegen der Darkfield-Datei");
    EXPECT_EQ(d.caption, settings().SystemPictures);
    EXPECT_EQ(d.defaultText.substr(0, 3), "DF_");
    EXPECT_EQ(d.defaultText.substr(d.defaultText.size() - 5), "_5000");
    // A dark is taken with the shutter closed and, despite the sub-frame chosen above, over the
    // full chip. The flat further down needs the shutter open.
    EXPECT_TRUE(shutterClosed);
    EXPECT_FALSE(subFrame);
    EXPECT_TRUE(std::filesystem::is_regular_file(dark));
    EXPECT_EQ(k.txtDarkFrame, dark);
    EXPECT_TRUE(k.chkDF);
    EXPECT_TRUE(camWindowState().DFCheck);
    EXPECT_EQ(w.objDarkFrame.FileName, dark);
    EXPECT_EQ(w.objDarkFrame.Width, 3072);
    EXPECT_EQ(camWindowState().DFFile, dark);
    EXPECT_TRUE(statusReportSources().DFCheck);
    EXPECT_EQ(statusReportSources().DFFile, dark);

    const std::string flat = korrPath("flat1.fit");
    // The flat asks for two things in a row, the file and then the confirmation that the light is
    // on.
    services.ui().expectOpenFile(flat).expectMsgBoxContaining("Ist Flatfieldbeleuchtung eingeschaltet!",
                                                              MsgResult::Ok);
    k.cmdFField_Click();
    EXPECT_EQ(services.ui().transcript().at(1).text, "Festlegen der Flatfield-Datei");
    EXPECT_FALSE(shutterClosed);
    EXPECT_TRUE(k.chkFF);
    EXPECT_TRUE(camWindowState().FFCheck);
    EXPECT_EQ(w.objFlatFrame.FileName, flat);
    EXPECT_EQ(statusReportSources().FFFile, flat);

    // The next full start accepts the dark.
    EXPECT_TRUE(k.CheckDark());
}

TEST_F(CorrectionTest, TheProposedNamesWithoutExtensionAreMadeWholeBeforeTheExposure)
{
    // The entry the user leaves chosen names the type: the dark's save list
    // from AST (0), the flat's open list from "all picture types" (0), which,
    // like "all files", gives the series type (FIT). A dot in the time does
    // not end the name.
    struct Case {
        bool dark;
        std::string typed;
        // Position in the dialog's filter list, counted from 0. The same number means different
        // types for dark and flat, because one uses the save list and the other the open list.
        int entry;
        std::string written;
    };
    // In the second case the .5 of the exposure time must not be taken for an extension, so .ast
    // is added after it. Entry 1 is FIT for a dark but AST for a flat, as the open list has one
    // more entry at its top.
    const Case cases[] = {{true, "DF_223015_5000", 1, "DF_223015_5000.fit"},
                          {true, "DF_223015_1.5", 0, "DF_223015_1.5.ast"},
                          {false, "FF_223015_1000", 2, "FF_223015_1000.fit"},
                          {false, "FF_223016_1000", 1, "FF_223016_1000.ast"},
                          {false, "FF_223017_1000", 0, "FF_223017_1000.fit"},
                          {false, "FF_223018_1000", 6, "FF_223018_1000.fit"}};
    for (const Case& c : cases) {
        services.ui().expectOpenFile(korrPath(c.typed), c.entry);
        if (!c.dark)
            services.ui().expectMsgBoxContaining("Ist Flatfieldbeleuchtung eingeschaltet!", MsgResult::Ok);
        // Used for its effect alone: one of the two recordings runs.
        c.dark ? k.cmdDarkframe_Click() : k.cmdFField_Click();
        const std::string written = korrPath(c.written);
        EXPECT_TRUE(std::filesystem::is_regular_file(written)) << c.typed;
        EXPECT_EQ(c.dark ? k.txtDarkFrame : k.txtFFFrame, written);
        EXPECT_TRUE(c.dark ? k.chkDF : k.chkFF) << c.typed;
        EXPECT_EQ((c.dark ? w.objDarkFrame : w.objFlatFrame).FileName, written);
    }
    EXPECT_EQ(services.ui().pendingExpectations(), 0u);
    // An incomplete name would be noticed at the save, after the exposure, as an unknown
    // extension. No such message may have been shown in any of the cases.
    for (const auto& m : services.ui().messages())
        EXPECT_EQ(m.find("Unbekannte Dateiendung"), std::string::npos) << m;
}

// The dialog as it opens, accepted unchanged: both offer the series file
// type's entry, and the file written is of that type, for every series type.
TEST_F(CorrectionTest, TheOfferedEntryIsTheTypeWritten)
{
    setFileTypes();
    // The numbers are indexes into the list of file types, so each stands beside the extension it
    // must produce.
    const struct {
        uint8_t series;
        const char* ext;
    } types[] = {{0, ".ast"}, {1, ".fit"}, {4, ".tif"}};
    int n = 0;
    for (const auto& t : types) {
        settings().SerienFileFormat = t.series;
        for (bool dark : {true, false}) {
            SCOPED_TRACE(std::string(dark ? "dark " : "flat ") + t.ext);
            // The running number gives each round a new name (DF_1, FF_2, DF_3 and so on), so a
            // file left by an earlier round cannot satisfy the check at the end.
            const std::string typed = (dark ? "DF_" : "FF_") + std::to_string(++n);
            // Taken before the click, this is the index of the file dialog about to open. For a
            // flat the last record would be the light question instead.
            const size_t dialog = services.ui().transcript().size();
            // Accepts whichever entry the dialog offers instead of naming one, so the default
            // itself is under test.
            services.ui().expectOpenFile(korrPath(typed), ScriptedUi::kOfferedEntry);
            if (!dark)
                services.ui().expectMsgBoxContaining("Ist Flatfieldbeleuchtung eingeschaltet!",
                                                     MsgResult::Ok);
            dark ? k.cmdDarkframe_Click() : k.cmdFField_Click();
            const DialogRecord& d = services.ui().transcript().at(dialog);
            const std::string offered = d.filters.at(static_cast<size_t>(d.filterIndex));
            EXPECT_NE(offered.find(std::string("*") + t.ext), std::string::npos) << offered;
            EXPECT_TRUE(std::filesystem::is_regular_file(korrPath(typed + t.ext)));
        }
    }
}

// The dark and flat files and the series sub-folder are settings: the next
// start (the window's own state fresh, the settings as the file gave them
// back) shows them again; the boxes stay unticked until the user ticks them.
TEST_F(CorrectionTest, TheDarkAndFlatFilesAndTheSeriesSubFolderComeBackAtTheNextStart)
{
    const std::string dark = writePicture("d.fit", 3072, 2048), flat = writePicture("f.fit", 3072, 2048);
    k.setTxtDarkFrame(dark);
    k.setTxtFFFrame(flat);
    w.series.txtSubDir_Change("nacht3");
    // The setters and the change handler write to the settings straight away, without waiting for
    // an unload.
    EXPECT_EQ(settings().DFFile, dark);
    EXPECT_EQ(settings().FFFile, flat);
    EXPECT_EQ(settings().SerienSubDir, "nacht3");

    // Imitates a new program start: the window state falls back to its defaults while the settings
    // stay. Whatever the second window shows can then have come from the settings alone.
    camWindowState() = CamWindowState{};
    CamWindow next;
    next.Form_Load();
    EXPECT_EQ(next.correction.txtDarkFrame, dark);
    EXPECT_EQ(next.correction.txtFFFrame, flat);
    EXPECT_FALSE(next.correction.chkDF);
    EXPECT_EQ(next.series.txtSubDir, "nacht3");
}

TEST_F(CorrectionTest, AFailedRecordingSwitchesTheDarkOffAndEmptiesThePath)
{
    // A valid dark is switched on first, so that the failed recording has something to switch off.
    // The old path goes too: the box does not fall back to the earlier file.
    k.setTxtDarkFrame(writePicture("old.fit", 3072, 2048));
    k.setChkDF(true);
    ASSERT_TRUE(camWindowState().DFCheck);
    // Gives the recording a wait before the exposure, which the scripted Escape can break off.
    settings().IntTimer = 2;
    services.keys().pressEscapeInNextWait(); // stops the self-timer: no picture
    services.ui().expectOpenFile(korrPath("dark2.fit"));
    k.cmdDarkframe_Click();
    EXPECT_FALSE(k.chkDF);
    EXPECT_FALSE(camWindowState().DFCheck);
    EXPECT_EQ(k.txtDarkFrame, "");
    EXPECT_FALSE(std::filesystem::exists(korrPath("dark2.fit")));
}

TEST_F(CorrectionTest, RecordingEndsSilentlyOnCancelAndIsRefusedDuringAnExposure)
{
    services.ui().expectOpenFileCancel().expectOpenFileCancel();
    k.cmdDarkframe_Click();
    k.cmdFField_Click();
    // A cancelled dialog must end the recording before the exposure, so the counter has not moved.
    EXPECT_EQ(camWindowState().ExpCounter, 0);
    EXPECT_TRUE(services.ui().messages().empty());

    camWindowState().ExposureRunning = true;
    k.cmdDarkframe_Click(); // no dialog
    // Still the two cancelled dialogs: during an exposure the click returns before it asks for a
    // file.
    EXPECT_EQ(services.ui().transcript().size(), 2u);
    camWindowState().ExposureRunning = false;
}

TEST_F(CorrectionTest, TickingWithAnEmptyPathOpensTheChoiceAndCancelLeavesItOff)
{
    // The path is empty at this point, so the tick cannot load anything and asks for a file first.
    // On cancel the box has to go back, or it would show a dark that is not there.
    services.ui().expectOpenFileCancel();
    k.setChkDF(true);
    EXPECT_FALSE(k.chkDF);
    EXPECT_FALSE(camWindowState().DFCheck);
    EXPECT_FALSE(k.chkNotNegValuesEnabled);

    const std::string path = writePicture("d.fit", 3072, 2048);
    services.ui().expectOpenFile(path);
    k.setChkDF(true);
    EXPECT_TRUE(k.chkDF);
    EXPECT_TRUE(camWindowState().DFCheck);
    EXPECT_EQ(k.txtDarkFrame, path);
    EXPECT_EQ(w.objDarkFrame.FileName, path);
    // The switch for negative values makes sense with a dark alone, so it is enabled together with
    // it.
    EXPECT_TRUE(k.chkNotNegValuesEnabled);
}

TEST_F(CorrectionTest, UntickingWithAnotherPathStillLoadsItAndAMissingFileIsRefused)
{
    const std::string path = writePicture("d.fit", 3072, 2048);
    services.ui().expectOpenFile(path);
    k.cmdOpenDarkFrameFile_Click();
    ASSERT_TRUE(camWindowState().DFCheck);
    EXPECT_EQ(w.objDarkFrame.FileName, path);

    // The box now names another file than the one in memory. That difference makes the next change
    // of the tick load the file, even when the tick is being taken away.
    k.txtDarkFrame = korrPath("gone.fit"); // typed, the change handler ran
    k.txtDarkFrame_Change();
    // Two boxes in this order: first the missing file is reported, then the tab declares the dark
    // invalid. After that the path is emptied in the box and in the state.
    services.ui()
        .expectMsgBoxContaining("nicht gefunden", MsgResult::Ok)
        .expectMsgBoxContaining("Darkframedatei ungültig!", MsgResult::Ok);
    k.setChkDF(false);
    EXPECT_EQ(k.txtDarkFrame, "");
    EXPECT_EQ(camWindowState().DFFile, "");
    EXPECT_FALSE(camWindowState().DFCheck);
}

TEST_F(CorrectionTest, AnUnreadableFlatIsRefused)
{
    // The file exists, so a mere check for existence would let it through; it fails when it is
    // read.
    writeFile(home / "korr" / "bad.fit", "SIMPLE = nonsense");
    k.setTxtFFFrame(korrPath("bad.fit"));
    services.ui().autoAcknowledge(true); // the loader's own message
    services.ui().expectMsgBoxContaining("Flatfielddatei ungültig!", MsgResult::Ok);
    k.setChkFF(true);
    EXPECT_FALSE(k.chkFF);
    EXPECT_FALSE(camWindowState().FFCheck);
    EXPECT_EQ(k.txtFFFrame, "");
}

TEST_F(CorrectionTest, LeavingThePathBoxes)
{
    struct Case {
        bool dark;
        std::string path;
        const char* message; // nullptr: none
        bool stays;          // the box stays ticked
    };
    const std::string existing = writePicture("ok.fit", 3072, 2048);
    // The two boxes differ on an empty path: leaving the dark's box empty unticks it, while the
    // flat stays ticked. The third case is a folder, which exists but is not a file and is
    // therefore refused like a missing one.
    const std::vector<Case> cases{
        {true, "", nullptr, false},
        {true, korrPath("missing.fit"), "Darkframedatei existiert nicht !", false},
        {true, settings().SystemPictures, "Darkframedatei existiert nicht !", false},
        {true, existing, nullptr, true},
        {false, "", nullptr, true},
        {false, korrPath("missing.fit"), "Flatfielddatei existiert nicht !", false},
        {false, existing, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + (c.dark ? " dark" : " flat"));
        // Each round starts with both files valid and both boxes ticked, because a round before it
        // may have emptied a path or taken a tick away. With a path present, ticking opens no
        // dialog.
        k.setTxtDarkFrame(existing);
        k.setTxtFFFrame(existing);
        k.setChkDF(true);
        k.setChkFF(true);
        if (c.message)
            services.ui().expectMsgBoxContaining(c.message, MsgResult::Ok);
        if (c.dark) {
            // Assigned directly, past the setter, so that leaving the box is what has to notice
            // the new text.
            k.txtDarkFrame = c.path;
            k.txtDarkFrame_LostFocus();
            EXPECT_EQ(k.chkDF, c.stays);
            EXPECT_EQ(camWindowState().DFCheck, c.stays);
        } else {
            k.txtFFFrame = c.path;
            k.txtFFFrame_LostFocus();
            EXPECT_EQ(k.chkFF, c.stays);
        }
        if (c.message) {
            EXPECT_EQ(c.dark ? k.txtDarkFrame : k.txtFFFrame, "");
        }
        // Checked in each round, so that a message which did not come is reported for its own case
        // and does not answer a later one.
        services.ui().verify();
    }
}

TEST_F(CorrectionTest, ADarkOfAnotherBinningIsRefusedAtTheStartAndTheBoxUnticked)
{
    // Half the width and height of the picture to be taken. Choosing the file succeeds at any
    // size; the comparison with the exposure is made at the start, since the binning may change in
    // between.
    services.ui().expectOpenFile(writePicture("d2.fit", 1536, 1024));
    k.cmdOpenDarkFrameFile_Click();
    ASSERT_TRUE(k.chkDF);
    services.ui().expectMsgBoxContaining("Dunkelbild: 1536x1024\rAufname:   3072x2048", MsgResult::Ok);
    // The start gives up before exposing, so the counter stays at 0, and the dark is switched off
    // in the status report as well.
    EXPECT_FALSE(cmdPicStart_Click(w, 1));
    EXPECT_FALSE(k.chkDF);
    EXPECT_FALSE(camWindowState().DFCheck);
    EXPECT_FALSE(statusReportSources().DFCheck);
    EXPECT_EQ(camWindowState().ExpCounter, 0);
}

TEST_F(CorrectionTest, AutomaticDarkName)
{
    struct Case {
        float soll;
        float seconds;
        uint8_t binning;
        std::string name;
    };
    // The name is built from model, sign and two digits of the set-point, four digits of seconds,
    // and binning. The last two cases tell the roundings apart: 2.5 gives 03 and 12.5 gives 13,
    // where rounding halves to even would give 02 and 12. Likewise 0.5 seconds becomes 0001 and
    // not 0000.
    const std::vector<Case> cases{
        {-5, 90, 0, "dark_TALVO6303_m05C_0090s_1x1"},
        {0, 90, 0, "dark_TALVO6303_p00C_0090s_1x1"},
        {-20, 300, 1, "dark_TALVO6303_m20C_0300s_2x2"},
        {2.5f, 89.5f, 0, "dark_TALVO6303_p03C_0090s_1x1"}, // halves away from zero
        {-12.5f, 0.5f, 1, "dark_TALVO6303_m13C_0001s_2x2"},
    };
    for (const Case& c : cases) {
        cameraTables().CamTable[0].TempSoll = c.soll;
        acquisitionState().IntTime = c.seconds;
        // Counted from 0, so 1 stands for 2x2.
        cameraTables().Binning = c.binning;
        // The function is static and works from the tables and the exposure time, so changing them
        // is enough and the window needs no refresh. The name it returns has no extension.
        EXPECT_EQ(CorrectionTab::autoDarkName(), korrPath(c.name));
    }
}

TEST_F(CorrectionTest, AutomaticChoiceWithoutAMatchingFileAsksToGoOnWithoutDark)
{
    // With the automatic choice off the answer is true, meaning that the exposure may go ahead
    // with whatever dark is set.
    EXPECT_TRUE(k.setAutoKorr()); // off: nothing asked
    services.ui().expectMsgBoxContaining("dssssbbbtt", MsgResult::Ok);
    k.setChkDAutoSel(true);
    k.setTxtDarkFrame(writePicture("d.fit", 3072, 2048));
    k.setChkDF(true);

    // A dark is loaded, but not under the name searched for, so the question comes. Cancel stops
    // the exposure and leaves that dark switched on.
    services.ui().expectMsgBoxContaining("Gesucht wurde nach Datei: '" + CorrectionTab::autoDarkName() + "'",
                                         MsgResult::Cancel);
    EXPECT_FALSE(k.setAutoKorr());
    EXPECT_TRUE(camWindowState().DFCheck);

    // The same question, now reached through the start button. Ok means going on without
    // correction: the dark is switched off first and one exposure follows.
    services.ui().expectMsgBoxContaining("Wollen sie ohne Dunkelbildkorrektur belichten?", MsgResult::Ok);
    EXPECT_TRUE(cmdPicStart_Click(w, 0));
    EXPECT_FALSE(k.chkDF);
    EXPECT_FALSE(camWindowState().DFCheck);
    EXPECT_EQ(camWindowState().ExpCounter, 1);
    EXPECT_EQ(w.objCCDFrame.CommentCount, 1); // no "DarkFile: " line
}

TEST_F(CorrectionTest, AutomaticChoiceLoadsTheMatchingDarkOnceForTheSameSetting)
{
    // Matches a box with any text; here it is the help shown on ticking.
    services.ui().expectMsgBox(MsgResult::Ok);
    k.setChkDAutoSel(true);
    const std::string name = CorrectionTab::autoDarkName();
    // The picture is saved with .fit, which tells the save its format, and then renamed to the
    // searched name without extension. Its odd size of 100x80 serves as a mark of which file was
    // loaded, since the automatic choice does not compare sizes.
    std::filesystem::rename(writePicture("a.fit", 100, 80), name);

    EXPECT_TRUE(k.setAutoKorr());
    EXPECT_EQ(w.objDarkFrame.Width, 100);
    EXPECT_EQ(w.objDarkFrame.FileName, name);
    EXPECT_EQ(k.txtDarkFrame, name);
    EXPECT_TRUE(k.chkDF);
    EXPECT_TRUE(camWindowState().DFCheck);
    EXPECT_EQ(camWindowState().DFFile, name);

    // Unchanged setting: the dark in memory stays, the file is not read again.
    std::filesystem::remove(name);
    std::filesystem::rename(writePicture("b.fit", 50, 40), name);
    // A picture of 50x40 now lies under the same name. A width still at 100 proves that it was not
    // read.
    EXPECT_TRUE(k.setAutoKorr());
    EXPECT_EQ(w.objDarkFrame.Width, 100);

    // Another exposure time: a new search.
    acquisitionState().IntTime = 2;
    // Two seconds change the searched name from 0001s to 0002s. No such file exists, so the
    // question comes although a dark is in memory.
    services.ui().expectMsgBoxContaining("keine passende Darkframedatei", MsgResult::Cancel);
    EXPECT_FALSE(k.setAutoKorr());
}

TEST_F(CorrectionTest, AutoselectShowsHelpAndSwitchesTheDarkBoxAndPath)
{
    services.ui().expectMsgBoxContaining("Autoselect wir bei jeder Änderung", MsgResult::Ok);
    k.setChkDAutoSel(true);
    EXPECT_TRUE(k.chkDFVisible);
    EXPECT_TRUE(k.txtDarkFrameVisible);
    const std::string help = services.ui().messages().at(0);
    // Four carriage returns, so the help has five lines.
    EXPECT_EQ(std::count(help.begin(), help.end(), '\r'), 4);
    k.setChkDAutoSel(false); // no help box
    // Without the automatic choice the dark's tick and path are hidden, not just disabled.
    EXPECT_FALSE(k.chkDFVisible);
    EXPECT_FALSE(k.txtDarkFrameVisible);
}

TEST_F(CorrectionTest, OffsetFieldsFollowBothSwitches)
{
    struct Case {
        bool dark, notNeg, offsetEnabled;
    };
    // All four combinations. The offset can be entered only if the dark and the switch for
    // negative values are both on.
    for (const Case c : {Case{false, false, false}, Case{false, true, false}, Case{true, false, false},
                         Case{true, true, true}}) {
        camWindowState().DFCheck = c.dark;
        // Set to the opposite first, so that the second call is a real change in every case and
        // the fields are worked out again from the dark's state, which was written directly above.
        k.setChkNotNegValues(!c.notNeg);
        k.setChkNotNegValues(c.notNeg);
        EXPECT_EQ(settings().DFNoNegValues, c.notNeg);
        EXPECT_EQ(k.txtDFNoNegOffsetEnabled, c.offsetEnabled);
        EXPECT_EQ(k.Label10Enabled, c.offsetEnabled);
        EXPECT_EQ(k.chkNotNegValuesEnabled, c.dark);
    }
}

TEST_F(CorrectionTest, OffsetBoxKeysChangeAndRange)
{
    // The return value is the key that goes into the box, and 0 swallows it. A comma becomes the
    // decimal sign chosen in the fixture, so both ways of typing a fraction work.
    EXPECT_EQ(k.txtDFNoNegOffset_KeyPress('-'), 0);
    EXPECT_EQ(k.txtDFNoNegOffset_KeyPress('7'), '7');
    EXPECT_EQ(k.txtDFNoNegOffset_KeyPress(','), '.');
    EXPECT_EQ(k.txtDFNoNegOffset_KeyPress('x'), 0);

    // The upper limit itself is allowed.
    k.setTxtDFNoNegOffset("65536");
    k.txtDFNoNegOffset_LostFocus();
    EXPECT_FLOAT_EQ(settings().DFNoNegOffset, 65536);
    k.setTxtDFNoNegOffset("abc"); // no number: the setting stays
    EXPECT_FLOAT_EQ(settings().DFNoNegOffset, 65536);

    // Counts how often the tab asks for the cursor to go back into the box.
    int focused = 0;
    k.focusDFNoNegOffset = [&] { ++focused; };
    k.setTxtDFNoNegOffset("65537");
    services.ui().expectMsgBoxContaining("Nur Werte von : 0 bis : 65536 erlaubt!", MsgResult::Ok);
    // The range is checked on leaving the box. One above the limit brings the message, sets both
    // text and setting to 0, and returns the cursor for a new entry.
    k.txtDFNoNegOffset_LostFocus();
    EXPECT_EQ(k.txtDFNoNegOffset, "0");
    EXPECT_FLOAT_EQ(settings().DFNoNegOffset, 0);
    EXPECT_EQ(focused, 1);
}

// Adds a correction with one point for the first binning. The second stays without entries, which
// gives the tests both cases side by side.
class PixKorrTest : public CorrectionTest {
protected:
    // A correction file for binning 0 with one defective pixel.
    void writeEntries() { writeFile(pixKorrFilePath(0), "H;3072;2048\r\nP;10;10;11;10\r\n"); }
};

TEST_F(PixKorrTest, TickingABinningWithoutEntries)
{
    k.loadPixKorrInfo(); // creates the empty files
    // No, and Yes without an editor (headless): the switch is taken back.
    for (const MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
        // With either answer no entries come into being, so the tick must not stay: the program
        // would otherwise claim a correction it cannot make.
        services.ui().expectMsgBoxContaining("Es liegen keine Korrekturinformationen", answer);
        k.setChkPixKorr(1, true);
        EXPECT_FALSE(k.chkPixKorr[1]);
        EXPECT_FALSE(cameraTables().PixKorr[1]);
        services.ui().verify();
    }

    // With the editor: it writes entries, and the boxes are reloaded.
    int opened = -1;
    // Stands in for the editor. It notes which binning it was opened for and writes the file, as a
    // user would who enters one point.
    k.openPixKorrEditor = [&](int binning) {
        opened = binning;
        writeEntries();
    };
    services.ui().expectMsgBoxContaining("Es liegen keine Korrekturinformationen", MsgResult::Yes);
    // The entries do not exist when the box is ticked. The tick holds because the file is read
    // again after the editor returns, which the point count below confirms.
    k.setChkPixKorr(0, true);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(k.chkPixKorr[0]);
    EXPECT_TRUE(cameraTables().PixKorr[0]);
    EXPECT_EQ(cameraTables().PixKorrSets[0].PointCount(), 1);
    EXPECT_NE(w.Caption.find("; Pixelkorretur"), std::string::npos);

    k.setChkPixKorr(0, false);
    EXPECT_FALSE(cameraTables().PixKorr[0]);
    // Searched without the leading semicolon, so no remnant of the note may be left in the caption
    // either.
    EXPECT_EQ(w.Caption.find("Pixelkorretur"), std::string::npos);
}

TEST_F(PixKorrTest, LoadShowsTheCameraBinningsAndTicksThoseWithEntries)
{
    writeEntries();
    // Both are switched on beforehand, so the load has to take the switch back for the binning
    // without entries.
    cameraTables().PixKorr = {true, true};
    k.loadPixKorrInfo();
    EXPECT_TRUE(k.chkPixKorrVisible[0]);
    EXPECT_TRUE(k.chkPixKorrVisible[1]);
    // The model has two binnings, so the third box has nothing to stand for.
    EXPECT_FALSE(k.chkPixKorrVisible[2]);
    EXPECT_TRUE(k.chkPixKorr[0]);
    EXPECT_FALSE(k.chkPixKorr[1]); // its set is empty
}

TEST_F(CorrectionTest, LoadFromSettingsFillsTheControlsAndLoadsTheDark)
{
    const std::string dark = writePicture("d.fit", 3072, 2048);
    auto& st = camWindowState();
    // Written straight into the state and the settings, so no handler has run and the controls
    // below can have got their values from loadFromSettings alone.
    st.DFFile = dark;
    st.DFCheck = true;
    // No such file exists. The flat is off, so its path is shown without being loaded and no
    // message is expected.
    st.FFFile = korrPath("f.fit");
    st.FFCheck = false;
    settings().DFNoNegValues = true;
    settings().DFNoNegOffset = 100.5f;
    k.loadFromSettings();
    EXPECT_EQ(k.txtDarkFrame, dark);
    EXPECT_TRUE(k.chkDF);
    // The tick alone would not be enough: the picture must really be in memory before the next
    // exposure uses it.
    EXPECT_TRUE(w.objDarkFrame.holdsPicture());
    EXPECT_EQ(k.txtFFFrame, korrPath("f.fit"));
    EXPECT_FALSE(k.chkFF);
    EXPECT_TRUE(k.chkNotNegValues);
    EXPECT_EQ(k.txtDFNoNegOffset, "100.5");
    EXPECT_TRUE(k.txtDFNoNegOffsetEnabled);
    EXPECT_EQ(statusReportSources().DFFile, dark);
    EXPECT_TRUE(statusReportSources().DFCheck);
}

TEST_F(CorrectionTest, PageShowsTheTabAndHandsTheUsersActionsToIt)
{
    CorrectionPage page(w);
    // The page's widgets are found by their object names, which carry the names of the tab's
    // fields.
    auto* autoSel = page.findChild<QCheckBox*>("chkDAutoSel");
    auto* chkDF = page.findChild<QCheckBox*>("chkDF");
    auto* path = page.findChild<QLineEdit*>("txtDarkFrame");
    auto* offset = page.findChild<QLineEdit*>("txtDFNoNegOffset");
    ASSERT_TRUE(autoSel && chkDF && path && offset);

    // The first click ticks the box and brings the help text. The second unticks it without a box
    // and hides the dark's controls.
    services.ui().expectMsgBoxContaining("dssssbbbtt", MsgResult::Ok);
    autoSel->click();
    EXPECT_TRUE(k.chkDAutoSel);
    autoSel->click();
    // isHidden is asked because the page is not shown here: isVisible would be false for every
    // widget on it.
    EXPECT_TRUE(chkDF->isHidden());
    EXPECT_TRUE(path->isHidden());

    // These changes go past the page's widgets, so refresh has to carry them over before the
    // widgets are looked at.
    k.chkPixKorrVisible[1] = true;
    camWindowState().DFCheck = true;
    k.setChkNotNegValues(true);
    k.setTxtDFNoNegOffset("");
    page.refresh();
    EXPECT_FALSE(page.findChild<QCheckBox*>("chkPixKorr_1")->isHidden());
    EXPECT_TRUE(page.findChild<QCheckBox*>("chkPixKorr_2")->isHidden());
    ASSERT_TRUE(offset->isEnabled());
    // The minus is swallowed on its way through the tab's key handler, so 1-2 arrives as 12 and
    // reaches the setting as a number.
    QTest::keyClicks(offset, "1-2");
    EXPECT_EQ(k.txtDFNoNegOffset, "12");
    EXPECT_FLOAT_EQ(settings().DFNoNegOffset, 12);
}

// The boxes of the "Korrektur" and "Serien" tabs, toggled from outside the
// program (an accessibility client changes the state without a click), do
// what a click does: what the box shows and what the program keeps or says
// never differ.
TEST_F(PixKorrTest, EveryBoxOfTheTabsFollowsItsStateHoweverItChanges)
{
    writeEntries(); // binning 1 has a correction to switch on
    k.loadPixKorrInfo();
    k.setTxtDarkFrame(writePicture("d.fit", 3072, 2048));
    k.setTxtFFFrame(writePicture("f.fit", 3072, 2048));
    CorrectionPage correction(w);
    SeriesPage series(w);
    const auto& st = camWindowState();
    struct Row {
        QWidget* page;
        const char* box;
        // Asks the program and not the widget, so a box that changes its look without an effect is
        // found out.
        std::function<bool()> kept; // what the program keeps of the box
        std::string note;           // the note the window shows, followed by "An" or "Aus"
        std::string askedOnTicking; // a message box the ticking shows
    };
    // The order matters, because all rows share one window and what one row leaves behind is the
    // start of the next.
    const Row rows[] = {
        {&correction, "chkDF", [&] { return st.DFCheck && w.objDarkFrame.holdsPicture(); }, "", ""},
        {&correction, "chkFF", [&] { return st.FFCheck && w.objFlatFrame.holdsPicture(); }, "", ""},
        {&correction, "chkFAutoSel", [&] { return k.chkFAutoSel; }, "", ""},
        {&correction, "chkPixKorr_0",
         [&] { return cameraTables().PixKorr[0] && w.Caption.find("Pixelkorretur") != std::string::npos; },
         "", ""},
        {&series, "chkMSerie", [&] { return w.series.chkMSerie; }, "", ""},
        {&series, "chkParkScope", [&] { return w.series.chkParkScope; }, "Teleskopparken nach Serie : ", ""},
        {&series, "chkCooloff", [&] { return w.series.chkCooloff; }, "Kühlung aus nach Serie : ", ""},
        {&series, "chkShutdown", [&] { return w.series.chkShutdown; }, "Shutdown nach Serie : ", ""},
        // The offset box is offered only while the dark is on.
        {&correction, "chkNotNegValues",
         [&] {
             // Three places have to agree: the setting, the tab's own flag and the widget on the
             // page.
             return settings().DFNoNegValues && k.txtDFNoNegOffsetEnabled &&
                    correction.findChild<QLineEdit*>("txtDFNoNegOffset")->isEnabled();
         },
         "", ""},
        // Last: unticking it hides the dark box.
        {&correction, "chkDAutoSel",
         [&] { return k.chkDAutoSel && !correction.findChild<QCheckBox*>("chkDF")->isHidden(); }, "",
         "dssssbbbtt"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.box);
        // The row for chkDF ended with the dark switched off, and without it this box and the
        // offset stay disabled.
        if (std::string(r.box) == "chkNotNegValues")
            k.setChkDF(true);
        // Brings the widgets up to date with what the earlier rows and the line above changed in
        // the tab.
        correction.refresh();
        auto* box = r.page->findChild<QCheckBox*>(r.box);
        ASSERT_NE(box, nullptr);
        // Each row has to start unticked, since the first toggle is expected to switch the box on.
        ASSERT_FALSE(box->isChecked());
        for (const bool on : {true, false}) {
            if (on && !r.askedOnTicking.empty())
                services.ui().expectMsgBoxContaining(r.askedOnTicking, MsgResult::Ok);
            // Changes the state without a mouse click, so a page that listened for clicks alone
            // would fail here.
            ASSERT_TRUE(toggleFromOutside(box));
            EXPECT_EQ(box->isChecked(), on);
            EXPECT_EQ(r.kept(), on);
            if (!r.note.empty()) {
                // rfind from position 0 is a test for the beginning of the text: the note must
                // open the label, and more may follow it.
                EXPECT_EQ(w.lblMsg.rfind(r.note + (on ? "An" : "Aus"), 0), 0u) << w.lblMsg;
            }
            services.ui().verify();
        }
    }
}

} // namespace
} // namespace kov::test
