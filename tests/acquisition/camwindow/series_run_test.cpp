// Series, repeat and multi-series runs of the camera window in demo mode: the
// numbering of series files, the kinds of a run, the Stop press, the stop
// channel, the multi-series table and the steps after a run.
#include "acquisition/camwindow/series_run.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/cam_window_state.h"
#include "acquisition/camwindow/mosaic_run.h"
#include "acquisition/camwindow/series_files.h"
#include "acquisition/exposure/exposure.h"
#include "core/paths/paths.h"
#include "core/settings/settings.h"
#include "core/time/time_text.h"
#include "core/waits/wait.h"
#include "display/model/main_link.h"
#include "display/model/pic_protocol.h"
#include "frame/io/picture_files.h"
#include "frame/math/math_state.h"
#include "frame/ops/new_picture.h"
#include "frame/record/frame_globals.h"
#include "platform/ascom/ascom_error.h"
#include "platform/ascom/driver_profile.h"
#include "platform/ascom/sim_telescope.h"
#include "platform/error.h"
#include "telescope/command/scope_state.h"
#include "telescope/handbox/hand_box.h"
#include "tests/acquisition/camwindow/cam_fixture.h"
#include "tests/support/test_support.h"

namespace kov::test {
namespace {

namespace fs = std::filesystem;

// A name counts when it is eight digits, a dot and the extension, compared without regard to case.
// Asked for FIT, the list leaves 7, 12 and 3, because "123.FIT" is too short and "0000000A.FIT"
// has a letter among its digits, so the answer is 12. An empty list gives 0, which makes 1 the
// first number of a new series.
TEST(SeriesFiles, NextNumberCountsOnlyExactTwelveCharacterNamesOfTheExtension)
{
    const std::vector<std::string> names = {"00000007.FIT", "00000012.fit", "123.FIT",
                                            "0000000A.FIT", "00000009.AST", "00000003.FIT"};
    EXPECT_EQ(highestSeriesNumber(names, "FIT"), 12); // a name of another case counts too
    EXPECT_EQ(highestSeriesNumber(names, "AST"), 9);
    EXPECT_EQ(highestSeriesNumber({}, "FIT"), 0);
    EXPECT_EQ(seriesFileName("/d/", 8, "FIT"), "/d/00000008.FIT");
    EXPECT_EQ(withSlash("/d"), "/d/");
    EXPECT_EQ(withSlash("/d/"), "/d/");
}

// Both pauses are what is left of the interval after the time the picture took, in milliseconds.
// With 10 s and 9.5 s elapsed, 0.5 s is left: a repeat waits 500 ms and a series not at all. A
// negative rest, such as 0 - 3, becomes 0 instead of a negative wait.
TEST(SeriesFiles, PausesAfterAPicture)
{
    struct Case {
        int32_t interval;
        float elapsed;
        int32_t series, repeat;
    };
    const Case cases[] = {
        {10, 9.5f, 0, 500}, // a series waits only for more than one second
        {10, 5.0f, 5000, 5000},
        {10, 9.0f, 0, 1000}, // exactly one second left: no series pause
        {0, 3.0f, 0, 0},     // a picture longer than the interval: the next at once
    };
    for (const auto& c : cases) {
        EXPECT_EQ(seriesPauseMs(c.interval, c.elapsed), c.series) << c.interval << " " << c.elapsed;
        EXPECT_EQ(repeatPauseMs(c.interval, c.elapsed), c.repeat) << c.interval << " " << c.elapsed;
    }
    // The later clock reading is smaller than the earlier one, so a day of 86400 s has to be
    // added: 3 - 86398 + 86400 = 5.
    EXPECT_FLOAT_EQ(elapsedSeconds(86398.0, 3.0), 5.0f); // 23:59:58 to 00:00:03
}

// Runs are started by calling the button handlers on w and go through to their end inside that
// call. A test gets a hand in a running series through the hook in during, which is called from
// the preview refresh, and afterwards judges the files in dir, the message list and the shared
// state.
class SeriesRunTest : public CamTest {
protected:
    SeriesRunTest()
    {
        useDemoSky();
        auto& s = settings();
        // Format 1 writes FITS, which is why the tests look for names ending in .FIT. The settings
        // are filled before loadFromSettings, so that the window's boxes start from these values.
        s.SerienFileFormat = 1;
        s.SerienAnzahl = 3;
        s.SerienInterval = 0;
        s.SerienPictures = dir.str();
        acquisitionState().IntTime = 1;
        // The window's picture size and binning list, without opening a camera.
        w.fillBinnings();
        w.series.loadFromSettings();
        w.series.txtSubDir = "m31";
        // The run owns the progress window through the returned shared pointer, and progress is a
        // bare pointer beside it. It may be used while the run goes, as the hooks do, but not
        // after the run has let the window go.
        w.series.newProgressWindow = [this] {
            auto p = std::make_shared<PlainProgressWindow>();
            progress = p.get();
            return p;
        };
        // Every preview picture passes here once it is in the window.
        mainWindowLink().RefreshValues = [this](PicForm*) {
            // The counter goes up before the hook is called, so inside during the first picture is
            // pictures == 1. The button states are taken anew for each picture, and after the run
            // they are those of its last picture.
            ++pictures;
            enabledDuringRun = w.series.startSerieEnabled(0);
            otherEnabledDuringRun = w.series.startSerieEnabled(1);
            stopCaption = w.series.cmdStartSerie[0];
            if (during)
                during();
        };
        newPictureLink().showNewPicWindow = [this] { ++windows; };
    }
    ~SeriesRunTest() override
    {
        // The links are reached through free functions and the lambdas capture this, so they have
        // to be emptied before the fixture's members are gone. Otherwise a later refresh would
        // call into a destroyed object.
        mainWindowLink().RefreshValues = nullptr;
        newPictureLink().showNewPicWindow = nullptr;
    }
    bool hasMsg(const std::string& text) const
    {
        for (const auto& m : w.lstMsg)
            if (m.find(text) != std::string::npos)
                return true;
        return false;
    }
    // Counts lines, not occurrences: the comparison yields 0 or 1 for a line, even when the text
    // stands in it twice.
    int countMsg(const std::string& text) const
    {
        int n = 0;
        for (const auto& m : w.lstMsg)
            n += m.find(text) != std::string::npos;
        return n;
    }
    // A directory listing has no promised order, so the names are sorted before tests compare
    // whole lists. Because the numbers are padded to eight digits, the text order is also the
    // numeric order.
    std::vector<std::string> filesIn(const std::string& sub) const
    {
        auto names = filesInDirectory((dir / sub).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Declared before the window, so it is destroyed after it and the picture folder outlives w.
    TempDir dir;
    CamWindow w;
    PlainProgressWindow* progress = nullptr;
    int pictures = 0;
    int windows = 0;
    // The two flags start with the opposite of what a run should show. If no picture came through
    // and nothing was recorded, the checks for an enabled Stop button and a locked neighbour would
    // fail.
    bool enabledDuringRun = false;
    bool otherEnabledDuringRun = true;
    std::string stopCaption;
    // Runs in the middle of the series, with the run still on the call stack: the picture is in
    // the window but not yet saved. A hook may therefore press buttons again, swap frames or
    // remove the target folder and so decide what the rest of the run meets. An empty function is
    // skipped.
    std::function<void()> during;
};

TEST_F(SeriesRunTest, PlainSeriesContinuesTheNumberingAndRestoresTheWindow)
{
    fs::create_directories(dir / "m31");
    writeFile(dir / "m31" / "00000004.FIT", "x");
    services.ui().expectMsgBoxContaining("existiert bereits!", MsgResult::Yes);
    // The handler is called instead of setting the field, because it ticks the cooling-off box
    // along with the shut-down box. Tests that assign chkShutdown directly leave the cooling box
    // as it was.
    w.series.chkShutdown_Click(true);
    w.series.cmdStartSerie_Click(0);
    EXPECT_EQ(filesIn("m31"),
              (std::vector<std::string>{"00000004.FIT", "00000005.FIT", "00000006.FIT", "00000007.FIT"}));
    EXPECT_TRUE(hasMsg("Serienbild 3/3"));
    EXPECT_TRUE(hasMsg("Serienaufnahme fertig!"));
    EXPECT_EQ(w.objCCDFrame.AstroFlags, 7);
    EXPECT_EQ(acquisitionState().SerienRest, 0);
    // While it ran, the pressed button read "Stop" and stayed enabled.
    EXPECT_EQ(stopCaption, "Stop");
    EXPECT_TRUE(enabledDuringRun);
    EXPECT_FALSE(otherEnabledDuringRun);
    // The caption "Stop" belongs to the time of the run, so all three captions have to be back to
    // their idle texts, whichever button was pressed.
    EXPECT_EQ(w.series.cmdStartSerie, (std::array<std::string, 3>{"Start Serie", "Mosaik Serie", "Repeat"}));
    EXPECT_TRUE(w.startButtonsEnabled);
    EXPECT_EQ(commonState().objMsgForm, nullptr);
    EXPECT_TRUE(mainLink().ShutdownNachSerie);
    EXPECT_FALSE(w.chkTalvoCooling); // shut-down ticks the cooling-off box
    // rfind with start position 0 can match at the very beginning and nowhere else, so this tests
    // the start of the status text and leaves the rest open.
    EXPECT_EQ(w.StatusBar1[2].rfind("MaxWert: X=100 Y=50", 0), 0u);
}

// The numbers end at 99999999: a series that would pass it is refused before
// any exposure; one that ends exactly on it runs.
TEST_F(SeriesRunTest, TheHighestFileNumberIsALimitASeriesMayReachButNotPass)
{
    // With three pictures, 99999996 + 3 = 99999999 still fits into eight digits, while 99999997 +
    // 3 = 100000000 needs a ninth. The two values lie directly on either side of the limit.
    for (const int64_t highest : {int64_t{99999996}, int64_t{99999997}}) {
        SCOPED_TRACE(highest);
        const bool fits = highest + 3 <= 99999999;
        fs::remove_all(dir / "m31");
        fs::create_directories(dir / "m31");
        const std::string last = seriesFileName("", highest, "FIT");
        writeFile(dir / "m31" / last, "x");
        // Both rounds share one fixture, so the counters are set back; otherwise the pictures of
        // one round would be counted in the next.
        camWindowState().ExpCounter = 0;
        pictures = 0;
        services.ui().expectMsgBoxContaining("existiert bereits!", MsgResult::Yes);
        // The refusal comes after the question about the existing directory has been answered, and
        // it names the first number the series would have used: for 99999997 that is 99999998.FIT.
        // The old file has to stay the single one in the folder.
        if (!fits)
            services.ui().expectMsgBoxContaining(seriesFileName("", highest + 1, "FIT") + "existiert!",
                                                 MsgResult::Ok);
        w.series.cmdStartSerie_Click(0);
        services.ui().verify();
        if (fits) {
            EXPECT_EQ(filesIn("m31"),
                      (std::vector<std::string>{last, "99999997.FIT", "99999998.FIT", "99999999.FIT"}));
            EXPECT_EQ(pictures, 3);
        } else {
            EXPECT_EQ(filesIn("m31"), (std::vector<std::string>{last}));
            EXPECT_EQ(camWindowState().ExpCounter, 0);
            EXPECT_EQ(pictures, 0);
        }
        EXPECT_EQ(w.series.cmdStartSerie[0], "Start Serie");
    }
}

TEST_F(SeriesRunTest, DarkSeriesKeepsTheShutterClosedAndNotesItInEveryPicture)
{
    // Kind 5 is the dark series. Its hint box appears before the run, and the shutter flag is
    // still set when the run is over.
    w.series.cboMathFunktion = 5;
    services.ui().expectMsgBoxContaining("Hinweis: Falls die Kamera einen Schutter besitzt", MsgResult::Ok);
    // The run takes its picture count from the settings, so a change made after loadFromSettings
    // still counts: two files come out, not the three of the fixture.
    settings().SerienAnzahl = 2;
    w.series.cmdStartSerie_Click(0);
    EXPECT_TRUE(acquisitionState().NoShutterAc);
    ASSERT_EQ(filesIn("m31").size(), 2u);
    // The note is looked for in a file read back from disk, which proves that it was written with
    // the picture and not just held in memory. The last file is taken, since a note added for the
    // first picture alone would be missing there.
    const CCDFrame f = LoadCCDFrame((dir / "m31" / "00000002.FIT").string());
    bool noted = false;
    for (const auto& line : f.CommentLines)
        noted |= line.find("Dunkelserie") != std::string::npos;
    EXPECT_TRUE(noted);
}

// Two pictures have one gap between them, hence one pause: none follows the last picture. The
// interval in the settings must come out of the run unchanged.
TEST_F(SeriesRunTest, IntervalPausesBetweenPicturesOnly)
{
    settings().SerienAnzahl = 2;
    settings().SerienInterval = 60;
    w.series.cmdStartSerie_Click(0);
    EXPECT_EQ(countMsg("Intervalpause!"), 1);
    EXPECT_EQ(filesIn("m31").size(), 2u);
    EXPECT_EQ(settings().SerienInterval, 60);
}

TEST_F(SeriesRunTest, EscapeDuringAnIntervalPauseEndsTheSeriesAtOnce)
{
    settings().SerienInterval = 60;
    // The key is armed while the first picture is being shown, so it is met by the next wait,
    // which is the 60 s pause after that picture was saved. One file therefore exists, and the
    // series ends with neither the "gestoppt" nor the "fertig" message, although the steps after
    // the run are still made.
    during = [&] { services.keys().pressEscapeInNextWait(); };
    w.series.chkShutdown = true;
    w.series.cmdStartSerie_Click(0);
    EXPECT_EQ(filesIn("m31").size(), 1u);
    EXPECT_FALSE(hasMsg("Serienaufnahme gestoppt!"));
    EXPECT_FALSE(hasMsg("Serienaufnahme fertig!"));
    EXPECT_FALSE(camWindowState().SerieLaeuft);
    EXPECT_TRUE(mainLink().ShutdownNachSerie); // the run itself ended normally
}

TEST_F(SeriesRunTest, StopPressEndsTheSeriesAfterThePictureUnderWay)
{
    int presses = 0;
    // The second press of the same button arrives while the first call is still running and is
    // taken as a stop request. The picture under way is saved after this hook, which gives one
    // file and a rest of 3 - 1 = 2. The press counter keeps a further picture from asking again.
    during = [&] {
        if (presses++ == 0) {
            services.ui().expectMsgBoxContaining("Serie wird nach Ende des nächsten Bildes beendet!",
                                                 MsgResult::Ok);
            w.series.cmdStartSerie_Click(0);
        }
    };
    w.series.chkShutdown = true;
    w.series.cmdStartSerie_Click(0);
    EXPECT_EQ(filesIn("m31").size(), 1u);
    EXPECT_TRUE(hasMsg("Serienaufnahme gestoppt!"));
    EXPECT_EQ(acquisitionState().SerienRest, 2); // the pictures not taken
    EXPECT_TRUE(mainLink().ShutdownNachSerie);   // a stopped run still ends normally
}

TEST_F(SeriesRunTest, AFlatOfTheWrongSizeRefusesTheSeriesBeforeAnyExposure)
{
    // A valid flat of 100 by 80 does not match the camera picture. The check comes before the
    // sub-directory is made and before the exposure counter moves, so the refused start leaves no
    // trace on disk. The boxes are expected in this order: the mismatch first, then the
    // consequence for the flat.
    w.objFlatFrame.resizePicture(100, 80);
    w.objFlatFrame.markValid();
    camWindowState().FFCheck = true;
    services.ui().expectMsgBoxContaining("Bilder sind nicht identisch. Es kann daher nicht berechnet werden!",
                                         MsgResult::Ok);
    services.ui().expectMsgBoxContaining("Flatframe kann nicht verwendet werden", MsgResult::Ok);
    w.series.chkShutdown = true;
    w.series.cmdStartSerie_Click(0);
    EXPECT_EQ(camWindowState().ExpCounter, 0);
    EXPECT_EQ(pictures, 0);
    EXPECT_FALSE(fs::exists(dir / "m31"));
    EXPECT_FALSE(mainLink().ShutdownNachSerie);
    EXPECT_EQ(w.series.cmdStartSerie[0], "Start Serie");
}

TEST_F(SeriesRunTest, APictureRefusedByItsFlatEndsTheSeriesWithoutSavingThePreviousOneAgain)
{
    // The flat goes wrong after the first picture (a second copy of the
    // settings, a file changed under the window): the second exposure is
    // refused before it starts, and nothing is saved in its name.
    during = [&] {
        w.objFlatFrame.resizePicture(100, 80);
        w.objFlatFrame.markValid();
        camWindowState().FFCheck = true;
    };
    services.ui().autoAcknowledge(true);
    w.series.cmdStartSerie_Click(0);
    // The flat is switched on while picture one is in the window, so that picture is still saved
    // and counted. The second exposure is refused before it counts, and the old picture still held
    // by the window must not be written again as 00000002.FIT.
    EXPECT_EQ(camWindowState().ExpCounter, 1);
    EXPECT_EQ(filesIn("m31"), std::vector<std::string>{"00000001.FIT"});
    EXPECT_TRUE(hasMsg("Bild wurde nicht ausgelesen!"));
    EXPECT_EQ(countMsg("Gespeichert: "), 1);
}

TEST_F(SeriesRunTest, AFailedSaveIsReportedAndEndsTheRunWithoutTheAfterRunSteps)
{
    struct Case {
        uint8_t format;
        const char* box; // what the user is shown
    };
    // FITS into a folder that went away (the writer's own box); a bitmap
    // writer that raises (its description).
    const Case cases[] = {{1, "WriteFIT"}, {2, "Datenträger voll"}};
    pictureDisplayLink().SaveAsBMP = [](CCDFrame&, const std::string&) {
        throw KovError(75, "Datenträger voll", "SaveAsBMP");
    };
    for (const auto& c : cases) {
        settings().SerienFileFormat = c.format;
        // Starting without the folder keeps the question about an existing directory away, so the
        // box expected below is the one about the failed save.
        fs::remove_all(dir / "m31");
        w.lstMsg.clear();
        // The hook runs between exposure and save, so the FITS writer finds its folder gone. The
        // bitmap case needs no such hook, because its writer raises the error itself.
        during = [&] { fs::remove_all(dir / "m31"); };
        if (c.format == 2)
            during = nullptr;
        w.series.chkShutdown_Click(true);
        // The shut-down handler has also ticked the cooling-off box, so a normal ending would
        // clear this flag. That it stays set shows that a failed save skips both steps, the
        // cooling and the shut-down.
        w.chkTalvoCooling = true;
        mainLink().ShutdownNachSerie = false;
        services.ui().expectMsgBoxContaining(c.box, MsgResult::Ok);
        w.series.cmdStartSerie_Click(0);
        EXPECT_EQ(camWindowState().ExpCounter, 1) << c.box;
        EXPECT_EQ(countMsg("Gespeichert: "), 0) << c.box;
        EXPECT_TRUE(hasMsg("Nicht gespeichert: ")) << c.box;
        EXPECT_FALSE(mainLink().ShutdownNachSerie) << c.box;
        EXPECT_TRUE(w.chkTalvoCooling) << c.box;
        EXPECT_EQ(w.series.cmdStartSerie[0], "Start Serie");
        EXPECT_TRUE(w.startButtonsEnabled);
        camWindowState().ExpCounter = 0;
    }
    pictureDisplayLink().SaveAsBMP = nullptr;
}

TEST_F(SeriesRunTest, NamesOfAnyCaseAreNeverWrittenOver)
{
    // The numbering continues after a name that differs only in case ...
    fs::create_directories(dir / "m31");
    writeFile(dir / "m31" / "00000007.FIT", "seven");
    writeFile(dir / "m31" / "00000012.fit", "twelve");
    services.ui().expectMsgBoxContaining("existiert bereits!", MsgResult::Yes);
    w.series.cmdStartSerie_Click(0);
    EXPECT_EQ(filesIn("m31"), (std::vector<std::string>{"00000007.FIT", "00000012.fit", "00000013.FIT",
                                                        "00000014.FIT", "00000015.FIT"}));
    EXPECT_EQ(readFile(dir / "m31" / "00000012.fit"), "twelve");

    // ... and a name that appears while the series runs stops it before it
    // is written over.
    fs::remove_all(dir / "m31");
    fs::create_directories(dir / "m31");
    writeFile(dir / "m31" / "00000010.FIT", "ten");
    // The counter goes on from the first run, which took three pictures. The fifth is thus the
    // second of this run, with number 10 + 2 = 12, and the lower-case file appears just before
    // 00000012.FIT would be saved.
    during = [&] {
        if (pictures == 5)
            writeFile(dir / "m31" / "00000012.fit", "other");
    };
    w.series.chkShutdown = true;
    services.ui().expectMsgBoxContaining("existiert bereits!", MsgResult::Yes);
    // The box names the file as it stands on disk, with its lower-case extension, and not the name
    // the series was about to write.
    services.ui().expectMsgBoxContaining(
        "Datei existiert bereits: " + (dir / "m31").string() + "/00000012.fit", MsgResult::Ok);
    w.series.cmdStartSerie_Click(0);
    EXPECT_EQ(readFile(dir / "m31" / "00000012.fit"), "other");
    EXPECT_EQ(filesIn("m31"), (std::vector<std::string>{"00000010.FIT", "00000011.FIT", "00000012.fit"}));
    // A save refused because of an existing name ends the run as an error, so the ticked shut-down
    // does not happen.
    EXPECT_FALSE(mainLink().ShutdownNachSerie);
}

// The same button starts and stops a run, and a start first checks whether the dark fits the
// picture. The press during a run has to be recognised as a stop before that check, or a 10 by 10
// dark would block it. DFCheck goes off again after the press, so that the dark plays no part in
// the rest of the run.
TEST_F(SeriesRunTest, StopWorksWhateverTheDarkCheckSays)
{
    during = [&] {
        if (pictures == 1) {
            // A dark of another size switched on while the run goes.
            w.objDarkFrame.resizePicture(10, 10);
            w.objDarkFrame.markValid();
            camWindowState().DFCheck = true;
            services.ui().expectMsgBoxContaining("Serie wird nach Ende des nächsten Bildes beendet!",
                                                 MsgResult::Ok);
            w.series.cmdStartSerie_Click(0);
            camWindowState().DFCheck = false;
        }
    };
    w.series.cmdStartSerie_Click(0);
    EXPECT_EQ(filesIn("m31").size(), 1u);
    EXPECT_TRUE(hasMsg("Serienaufnahme gestoppt!"));
}

TEST_F(SeriesRunTest, AnotherStartDuringARunIsRefused)
{
    // Starts as true, so the later check for false also fails when the hook never ran. The press
    // on the repeat button is dropped without a box, and the single picture is refused through its
    // return value; the first series still takes its three pictures.
    bool single = true;
    during = [&] {
        if (pictures == 1) {
            w.series.cmdStartSerie_Click(2); // no question, no second run
            single = cmdPicStart_Click(w, 0);
        }
    };
    w.series.cmdStartSerie_Click(0);
    EXPECT_FALSE(single);
    EXPECT_EQ(pictures, 3);
    EXPECT_FALSE(camWindowState().ExposureRunning);
    EXPECT_TRUE(cmdPicStart_Click(w, 0)); // and afterwards a picture runs again
}

// Three starts are refused one after the other on the same window, each after its own complaint
// has been put right. For a missing input the run asks for the focus to go to the box at fault; a
// picture count of 1 is also raised to "2" in its box.
TEST_F(SeriesRunTest, InputsThatStopTheStartBeforeAnything)
{
    // No sub-directory for a file series.
    w.series.txtSubDir.clear();
    services.ui().expectMsgBoxContaining("Das Feld 'SubDir' in der Registerkarte 'Serien' ist leer!",
                                         MsgResult::Ok);
    w.series.cmdStartSerie_Click(0);
    EXPECT_EQ(w.series.focusRequest, "txtSubDir");
    // Fewer than two pictures.
    w.series.txtSubDir = "m31";
    settings().SerienAnzahl = 1;
    services.ui().expectMsgBoxContaining("SerienAnzahl muß mindestens auf 2 stehen!", MsgResult::Ok);
    w.series.cmdStartSerie_Click(0);
    EXPECT_EQ(w.series.cboSAnzahl, "2");
    EXPECT_EQ(w.series.focusRequest, "cboSAnzahl");
    // The sub-frame hint refused.
    w.series.cboMathFunktion = 7;
    services.ui().expectMsgBoxContaining("Hinweis : Es wird nur der definierte Ausschnitt",
                                         MsgResult::Cancel);
    w.series.cmdStartSerie_Click(0);
    // Neither counter can fall below zero, so a sum of 0 means that no picture was taken and no
    // picture window opened.
    EXPECT_EQ(pictures + windows, 0);
    EXPECT_EQ(camWindowState().ExpCounter, 0);
}

// Answering No is neither a stop nor a finished series: nothing is exposed, the after-run steps
// are left out, and the buttons are given back as after any other run.
TEST_F(SeriesRunTest, DecliningAnExistingDirectorySkipsTheAfterRunSteps)
{
    fs::create_directories(dir / "m31");
    w.series.chkShutdown_Click(true);
    w.chkTalvoCooling = true;
    services.ui().expectMsgBoxContaining("existiert bereits!", MsgResult::No);
    w.series.cmdStartSerie_Click(0);
    EXPECT_EQ(pictures, 0);
    EXPECT_FALSE(mainLink().ShutdownNachSerie);
    EXPECT_TRUE(w.chkTalvoCooling);
    EXPECT_EQ(w.series.cmdStartSerie[0], "Start Serie");
    EXPECT_TRUE(w.startButtonsEnabled);
}

// A combining kind adds the pictures up in memory. The sub-directory check therefore does not
// apply, no folder is made, and one window opens for the sum of the three instead of one for each
// picture.
TEST_F(SeriesRunTest, CombiningSeriesWritesNoFilesAndOpensTheResult)
{
    w.series.cboMathFunktion = 1; // add
    w.series.txtSubDir.clear();   // not needed without files
    settings().SerienAnzahl = 3;
    w.series.cmdStartSerie_Click(0);
    EXPECT_EQ(pictures, 3);
    EXPECT_FALSE(fs::exists(dir / "m31"));
    EXPECT_EQ(windows, 1); // the sum in its own picture window
    EXPECT_FLOAT_EQ(mathState().SerienMathCount, 3);
}

TEST_F(SeriesRunTest, RepeatRunsUntilTheStopChannelSpeaks)
{
    settings().SerienAnzahl = 5;
    settings().SerienInterval = 0;
    // Writing the abort event into the progress window works like a cancel from there. It is read
    // after the third picture, so no fourth one follows. The run neither writes files nor leaves a
    // changed SerienAnzahl behind.
    during = [&] {
        if (pictures == 3)
            progress->setLblEvent(kExposureAborted);
    };
    w.series.cmdStartSerie_Click(2);
    EXPECT_EQ(pictures, 3);
    EXPECT_TRUE(hasMsg("Wiederholung Nr.:  3 (Demo!)")); // no " von: " in a repeat run
    EXPECT_TRUE(hasMsg("Repeat-Aufnahme abgebrochen (siehe Statuszeile!)"));
    EXPECT_EQ(settings().SerienAnzahl, 5);
    EXPECT_EQ(filesIn("m31").size(), 0u);
}

// Pressing the running repeat asks back. Cancel lets it go on to picture two, where the second
// press is confirmed. A repeat has no end of its own, so a press that was not honoured would show
// as more than two pictures.
TEST_F(SeriesRunTest, StopPressOfARepeatCanBeCancelled)
{
    int seen = 0;
    during = [&] {
        ++seen;
        if (seen == 1) {
            services.ui().expectMsgBoxContaining("Wiederholung wird nach Ende", MsgResult::Cancel);
            w.series.cmdStartSerie_Click(2);
        } else if (seen == 2) {
            services.ui().expectMsgBoxContaining("Wiederholung wird nach Ende", MsgResult::Ok);
            w.series.cmdStartSerie_Click(2);
        }
    };
    w.series.cmdStartSerie_Click(2);
    EXPECT_EQ(pictures, 2);
}

// A picture window that keeps the picture handed to it and the files it wrote.
class FakePicWindow : public PicForm, public PicWindowHolder, public PicWindow {
public:
    std::string tag() const override { return kTagPicture; }
    std::string caption() const override { return "NoName"; }
    void activate() override {}
    // One object plays the form, its holder and the window at once, so code that finds the form
    // among the open ones and asks it for its window comes back to this object.
    PicWindow& picWindow() override { return *this; }
    bool offers(PicOp) const override { return true; }
    // Writes a real file, so that the test can read its size back, and notes the bare name without
    // the folder to show which window saved which picture.
    void writeCCDFrame(const std::string& file) override
    {
        SaveCCDFrame(picture, file);
        written.push_back(GetFileOf(file));
    }
    CCDFrame picture;
    std::vector<std::string> written;
    bool hidden = false, placed = false;
};

TEST_F(SeriesRunTest, SubFrameSeriesSavesThroughEachNewWindowAndHidesThePreviousOne)
{
    std::vector<std::unique_ptr<FakePicWindow>> opened;
    // Each new window takes over the temporary frame as it is at that moment. The windows are held
    // through unique_ptr, so the bare pointers given out by openForms stay valid while the vector
    // grows.
    newPictureLink().showNewPicWindow = [&] {
        opened.push_back(std::make_unique<FakePicWindow>());
        opened.back()->picture = frameGlobals().objCCDTempFrame;
    };
    mainWindowLink().openForms = [&] {
        std::vector<PicForm*> forms;
        for (auto& f : opened)
            forms.push_back(f.get());
        return forms;
    };
    w.series.hidePicWindow = [](PicForm* f) { static_cast<FakePicWindow*>(f)->hidden = true; };
    w.series.placeOverPreview = [](PicForm* f) { static_cast<FakePicWindow*>(f)->placed = true; };
    // The limits are inclusive and start at 1: columns 51 to 150 are 150 - 51 + 1 = 100, and rows
    // 1 to 80 are 80. These are the sizes expected in the saved file.
    w.txtX1 = "51";
    w.txtX2 = "150";
    w.txtY1 = "1";
    w.txtY2 = "80";
    w.series.cboMathFunktion = 6;
    services.ui().expectMsgBoxContaining("Hinweis : Es wird nur der definierte Ausschnitt", MsgResult::Ok);
    w.series.cmdStartSerie_Click(0);
    // The lambda refers to the local vector opened, and the fixture's destructor does not empty
    // this link, so it has to be cleared before the test ends.
    mainWindowLink().openForms = nullptr;
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0]->written, std::vector<std::string>{"00000001.FIT"});
    EXPECT_EQ(opened[2]->written, std::vector<std::string>{"00000003.FIT"});
    EXPECT_TRUE(opened[0]->hidden && opened[1]->hidden);
    EXPECT_FALSE(opened[2]->hidden); // the last picture stays in view
    EXPECT_TRUE(opened[2]->placed);
    const CCDFrame f = LoadCCDFrame((dir / "m31" / "00000002.FIT").string());
    EXPECT_EQ(f.Width, 100);
    EXPECT_EQ(f.Height, 80);
}

class MultiSeriesTest : public SeriesRunTest {
protected:
    MultiSeriesTest()
    {
        w.series.chkMSerie = true;
        // Stands in for the table dialog: true means that the table was accepted, false that it
        // was cancelled.
        w.series.showDarkSerie = [this] { return dialogOk; };
        auto& s = settings();
        s.WaitTime = 30;
        auto& rows = s.DarkSets;
        // The values are, in order: active, exposure seconds, picture count, degrees below zero,
        // sub-directory, binning index, ask before starting, shutter closed, remark. This row
        // takes two pictures of 2 s at -10 °C into m31/a with the shutter closed and asks nothing.
        // The rows between 1, 4 and 6 stay inactive, so the run has to skip over gaps.
        rows[1] = DarkSet{true, 2, 2, 10, "a", 0, false, true, "erste"};
        rows[4] = DarkSet{true, 3, 2, 10, "b", 1, true, false, ""};
        rows[6] = DarkSet{true, 1, 2, 20, "c", 0, true, false, "dritte"};
    }
    bool dialogOk = true;
};

TEST_F(MultiSeriesTest, RowsRunInTableOrderWithTheirOwnSettings)
{
    cameraTables().CamTable[0].TempSoll = -10; // the first two rows need no wait
    services.ui().expectMsgBoxContaining("Starten der Serie: ", MsgResult::Yes);
    // The third row wants -20 °C, yet no temperature pause is counted, because its question comes
    // before the wait and is answered with No. Its binning index 0 is not applied either: the
    // window still shows the 1 of the second row.
    services.ui().expectMsgBoxContaining("Starten der Serie: dritte", MsgResult::No);
    std::vector<bool> shutterClosed;
    std::vector<float> times;
    during = [&] {
        shutterClosed.push_back(acquisitionState().NoShutterAc);
        times.push_back(acquisitionState().IntTime);
    };
    w.series.chkCooloff = true;
    w.chkTalvoCooling = true;
    w.series.cmdStartSerie_Click(0);
    EXPECT_EQ(filesIn("m31/a").size(), 2u);
    EXPECT_EQ(filesIn("m31/b").size(), 2u);
    EXPECT_EQ(filesIn("m31/c").size(), 0u); // made, then skipped
    // There is one entry per picture: two from row "a" with the shutter closed, then two from row
    // "b" with it open. The times 2, 2, 3, 3 follow the same pattern.
    EXPECT_EQ(shutterClosed, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(times, (std::vector<float>{2, 2, 3, 3}));
    EXPECT_EQ(w.cboBinningIndex, 1);
    // The total of 3 counts the active rows, including the one that is declined later.
    EXPECT_TRUE(hasMsg("Mehrfachserie (1 von 3) 'erste'"));
    EXPECT_EQ(countMsg("Pause für Temperaturanassung!"), 0);
    EXPECT_EQ(settings().SerienAnzahl, 3); // back to the value from before
    EXPECT_FALSE(w.chkTalvoCooling);
    const CCDFrame f = LoadCCDFrame((dir / "m31" / "a" / "00000001.FIT").string());
    bool noted = false;
    for (const auto& line : f.CommentLines)
        noted |= line.find("Mehrfachserie: erste") != std::string::npos;
    EXPECT_TRUE(noted);
}

TEST_F(MultiSeriesTest, ANewSetPointWaitsOnceAndReachesTheModel)
{
    auto& rows = settings().DarkSets;
    rows[4].Ask = false;
    rows[6].Ask = false;
    // The table holds degrees below zero as positive numbers, so 10 means a set point of -10. The
    // first row changes the model from 0 to -10 and waits; the two after it find the set point
    // already there and start without a pause.
    rows[6].Temp = 10; // all three at -10 °C
    cameraTables().CamTable[0].TempSoll = 0;
    w.series.cmdStartSerie_Click(0);
    EXPECT_EQ(countMsg("Pause für Temperaturanassung!"), 1);
    EXPECT_FLOAT_EQ(cameraTables().CamTable[0].TempSoll, -10);
    EXPECT_EQ(w.txtCCDTemp, "-10");
    EXPECT_EQ(filesIn("m31/c").size(), 2u);
}

TEST_F(MultiSeriesTest, ARowsSetPointIsHeldToTheModelsCoolingRange)
{
    auto& rows = settings().DarkSets;
    for (auto& r : rows)
        r.Aktiv = false;
    // The wish for -45 is cut to the model's limit, and both the table of cameras and the
    // temperature box must show the -30 really used. The row still runs and takes its two
    // pictures.
    rows[2] = DarkSet{true, 1, 2, 45, "kalt", 0, false, false, ""}; // -45 °C, the model reaches -30
    cameraTables().CamTable[0].TempSoll = -10;
    w.series.cmdStartSerie_Click(0);
    EXPECT_FLOAT_EQ(cameraTables().CamTable[0].TempSoll, -30);
    EXPECT_EQ(w.txtCCDTemp, "-30");
    EXPECT_EQ(filesIn("m31/kalt").size(), 2u);
}

TEST_F(MultiSeriesTest, AbortedRowAsksWhetherToGoOn)
{
    auto& rows = settings().DarkSets;
    rows[1].Ask = false;
    rows[6].Ask = false;
    cameraTables().CamTable[0].TempSoll = -10;
    // The abort comes during the first picture of row "a", which is still saved. The user is then
    // asked whether the remaining rows should run. After No, row "b" is never reached, so its own
    // start question does not come up although Ask is still set there.
    during = [&] {
        if (pictures == 1)
            progress->setLblEvent(kExposureAborted);
    };
    w.series.chkShutdown = true;
    services.ui().expectMsgBoxContaining("Sie haben die Serie 'erste' abgebrochen!", MsgResult::No);
    w.series.cmdStartSerie_Click(0);
    EXPECT_EQ(filesIn("m31/a").size(), 1u);
    EXPECT_EQ(filesIn("m31/b").size(), 0u);
    EXPECT_FALSE(mainLink().ShutdownNachSerie); // error ending: no shut-down
}

// The shut-down box stays ticked through both halves, so neither a cancelled table nor a table
// without active rows may set the shut-down flag. The first ends silently, the second with a
// message.
TEST_F(MultiSeriesTest, CancelledTableRunsNoSeriesAndNoAfterRunSteps)
{
    dialogOk = false;
    w.series.chkShutdown_Click(true);
    w.chkTalvoCooling = true;
    w.series.cmdStartSerie_Click(0);
    EXPECT_EQ(pictures, 0);
    EXPECT_FALSE(mainLink().ShutdownNachSerie);
    EXPECT_TRUE(w.chkTalvoCooling);
    // No active row: message, and the run ends without them.
    mainLink().ShutdownNachSerie = false;
    dialogOk = true;
    for (auto& r : settings().DarkSets)
        r.Aktiv = false;
    services.ui().expectMsgBoxContaining("Sie haben keine Mehrfach-Serie aktiviert!", MsgResult::Ok);
    w.series.cmdStartSerie_Click(0);
    EXPECT_FALSE(mainLink().ShutdownNachSerie);
}

// A shut-down includes switching the cooling off: ticking it ticks the cooling-off box, and
// unticking the cooling takes the shut-down back.
TEST_F(SeriesRunTest, AfterRunBoxesKeepEachOtherConsistent)
{
    w.series.chkShutdown_Click(true);
    EXPECT_TRUE(w.series.chkCooloff);
    w.series.chkCooloff_Click(false);
    EXPECT_FALSE(w.series.chkShutdown);
    EXPECT_TRUE(hasMsg("Shutdown nach Serie : Aus"));
    w.series.cboShutdown_Click(2);
    EXPECT_EQ(settings().ShutdownMode, 2);
    // A value above 32767 is not cut to the limit: after the message the setting is 0.
    w.series.cboSAnzahl = "40000";
    services.ui().expectMsgBoxContaining("Nur Werte von : 0 bis : 32767 erlaubt!", MsgResult::Ok);
    w.series.cboSAnzahl_LostFocus();
    EXPECT_EQ(settings().SerienAnzahl, 0);
    w.series.cboSerienInterval = "15";
    w.series.cboSerienInterval_Click();
    EXPECT_EQ(settings().SerienInterval, 15);
}

TEST(MosaicPath, SerpentineColumnsThenAStepToTheNextColumn)
{
    // X = 2, Y = 3: down the first column, across, back up the second.
    std::string path;
    // Six fields need five steps. The codes are 2 for south, 4 for west and 1 for north, so
    // "22411" goes two fields down, one column west and two fields up. The direction alternates
    // from column to column, which saves a long way back at the end of each.
    for (int p = 0; p < 5; ++p)
        path += std::to_string(mosaicStepLetter(p, 3));
    EXPECT_EQ(path, "22411");
    EXPECT_EQ(mosaicStepLetter(0, 1), 4); // one field per column: always the column step
    EXPECT_EQ(mosaicStepLetter(3, 1), 4);
}

class MosaicTest : public SeriesRunTest {
protected:
    MosaicTest()
    {
        // Takes the place of the telescope move: it notes the direction and the step size as a
        // fraction of the field and reports success. The tests can thus read the whole path from
        // the letters in moves.
        m.Scope_MoveField = [this](const std::string& d, double& fraction) {
            moves += d;
            fractions.push_back(fraction);
            ScopeResult<std::string> r;
            r.value = "Move " + d;
            return r;
        };
        HandBoxWriter::open(); // the hand box open, without a telescope the mosaic may move
    }
    MosaicTab& m = w.series.mosaicTab();
    std::string moves;
    std::vector<double> fractions;
};

TEST_F(MosaicTest, StepsComeBeforeEveryAthPictureAndEachPassEndsAtTheStart)
{
    m.cboMosaikX = "2";
    m.cboMosaikY = "2";
    m.cboMosaikAnzahl = "2";
    m.cboMosaikRepeats = "2";
    m.cboMosaikUeberlappung = "90";
    std::string before; // the step made before each picture, "-" for none
    // Two by two fields with two pictures each make 8 per pass, and two passes make 16. A step
    // comes when i + 1 is a multiple of 2: S at 1, W at 3, N at 5. At 7 the grid is finished, so
    // no letter is added there, and the second pass repeats the pattern from 8 on.
    for (int i = 0; i < 16; ++i) {
        const size_t n = moves.size();
        m.MoveNextMosaik(i);
        before += moves.size() > n ? moves.substr(n) : "-";
        if (i == 7 || i == 15) {
            EXPECT_TRUE(m.MosaikMoved); // end of a pass
        }
    }
    EXPECT_EQ(before, "-S-W-N---S-W-N--");
    // An overlap of 90 % leaves 10 % of the field as the step, hence 0.1; with no overlap the step
    // is a whole field, 1.0.
    EXPECT_DOUBLE_EQ(fractions.at(0), 0.1);
    // The index -1 is not a picture but the closing call of a run, which clears the moved flag and
    // reports the end.
    m.MoveNextMosaik(-1);
    EXPECT_FALSE(m.MosaikMoved);
    EXPECT_TRUE(hasMsg("Mosaik: Ende!")); // no ASCOM telescope: no return slew
}

TEST_F(MosaicTest, RunTakesTheGridWithItsCommentAndWaitsAfterMoves)
{
    m.cboMosaikX = "3";
    m.cboMosaikUeberlappung = "0";
    // Two moves with two seconds of waiting after each make the 4000 ms that the clock must have
    // advanced at least.
    m.cboMosaikWaitAfterMove = "2";
    const auto before = services.clock().tickCount();
    w.series.cmdStartSerie_Click(1);
    EXPECT_EQ(moves, "WW"); // before pictures 1 and 2; the third field is the first again
    EXPECT_DOUBLE_EQ(fractions.at(0), 1.0);
    ASSERT_EQ(filesIn("m31").size(), 3u);
    EXPECT_GE(services.clock().tickCount() - before, 4000u);
    bool noted = false;
    for (const auto& line : w.objCCDFrame.CommentLines)
        noted |= line == "Mosaik(NSEW X:3 Y:1 Anz:1 Rep:1 Ü%:0)";
    EXPECT_TRUE(noted);
    EXPECT_TRUE(hasMsg("Mosaik: Ende!"));
    EXPECT_EQ(w.series.cmdStartSerie[1], "Mosaik Serie");
}

TEST_F(MosaicTest, MosaicAllowsOnlyThePlainKindAndRunsWithOpenShutter)
{
    // Kind 5 would keep the shutter closed. The mosaic puts the kind back to 0 after its message
    // and goes on, so both pictures have to be taken with an open shutter.
    w.series.cboMathFunktion = 5;
    m.cboMosaikX = "2";
    services.ui().expectMsgBoxContaining("Hier ist nur die normale Serienaufnahme erlaubt.", MsgResult::Ok);
    std::vector<bool> closed;
    during = [&] { closed.push_back(acquisitionState().NoShutterAc); };
    w.series.cmdStartSerie_Click(1);
    EXPECT_EQ(w.series.cboMathFunktion, 0);
    EXPECT_EQ(closed, (std::vector<bool>{false, false}));
    EXPECT_EQ(filesIn("m31").size(), 2u);
}

TEST_F(MosaicTest, ChecksBeforeTheFirstPicture)
{
    struct Case {
        const char* x;
        const char* repeats;
        bool window;
        const char* message;
    };
    // The first row asks for 25 * 25 * 50 * 5 = 156250 pictures; without its repeats it would be
    // 31250 and within the limit. The second row needs 2 * 25 = 50 pictures but has the hand box
    // closed. The third has it open but wants two passes, and a new pass must first slew back to
    // the start, which takes a connected telescope.
    const Case cases[] = {
        {"25", "5", true, "Serienaufnahmen mit mehr als 32767 Bilder nicht möglich!"},
        {"2", "1", false, "Für Mosaikaufnahmen müssen sie das Teleskopfenster (mit F7) öffnen!"},
        {"2", "2", true, "Für Mosaikaufnahmen mit mehreren Durchläufen muß eine Verbindung"},
    };
    m.cboMosaikY = "25";
    m.cboMosaikAnzahl = "50";
    for (const auto& c : cases) {
        m.cboMosaikX = c.x;
        m.cboMosaikRepeats = c.repeats;
        // From the second row on, the pictures per field go down to 1, so that the total is no
        // longer the reason for the refusal.
        if (std::string(c.x) == "2")
            m.cboMosaikAnzahl = "1";
        if (c.window)
            HandBoxWriter::open();
        else
            HandBoxWriter::close();
        services.ui().expectMsgBoxContaining(c.message, MsgResult::Ok);
        // A count of 0 means that the mosaic is refused and no run may start from it.
        EXPECT_EQ(m.mosaicCount(), 0) << c.message;
    }
    EXPECT_EQ(m.focusRequest, "cboMosaikRepeats");
    // One picture only: the message, and the run takes it.
    m.cboMosaikX = "1";
    m.cboMosaikY = "1";
    m.cboMosaikRepeats = "1";
    services.ui().expectMsgBoxContaining("Die Mosaikaufnahme beinhaltet nur ein Bild", MsgResult::Ok);
    w.series.cmdStartSerie_Click(1);
    EXPECT_EQ(filesIn("m31").size(), 1u);
}

// The two handlers share the work: on a change, text that is no number is replaced by the default
// at once, and on leaving the box a number outside its range is moved to the nearer limit, 70 to
// 50 and -3 to 0.
TEST_F(MosaicTest, BoxesTakeTheirDefaultForTextAndClampWhenLeft)
{
    m.cboMosaikUeberlappung = "x";
    m.cboMosaikUeberlappung_Click();
    EXPECT_EQ(m.cboMosaikUeberlappung, "0");
    m.cboMosaikX = "a";
    m.cboMosaikX_Click();
    EXPECT_EQ(m.cboMosaikX, "1");
    m.cboMosaikAnzahl = "70";
    m.cboMosaikAnzahl_LostFocus();
    EXPECT_EQ(m.cboMosaikAnzahl, "50");
    m.cboMosaikWaitAfterMove = "-3";
    m.cboMosaikWaitAfterMove_LostFocus();
    EXPECT_EQ(m.cboMosaikWaitAfterMove, "0");
}

// Runs on the simulated telescope, held by the hand box.
class ScopeRunTest : public SeriesRunTest {
protected:
    ScopeRunTest()
    {
        // The driver is chosen by these settings, so they have to be in place before the hand box
        // loads and connects.
        auto& s = settings();
        s.ScopeType = 1;
        s.AscomScopeName = ascom::kSimulatorProgId;
        s.BrennweiteEff = 1000;
        s.AscomParkAlt = 10;
        EXPECT_TRUE(box.Form_Load());
        scope = std::dynamic_pointer_cast<ascom::SimTelescope>(handBox().ScopeObj);
        // The simulator and the program's own record of the position are set to the same point, 5
        // h and +30°. Offsets are measured from there, so a difference between the two would show
        // up as a move never made.
        scope->SyncToCoordinates(5.0, 30.0);
        scopeState().ScopeRAHours = 5.0;
        scopeState().ScopeDEDeg = 30.0;
    }
    int slews() const
    {
        return static_cast<int>(std::count(scope->log().begin(), scope->log().end(), "SlewToCoordinates"));
    }
    HandBox box;
    std::shared_ptr<ascom::SimTelescope> scope;
};

TEST_F(ScopeRunTest, MosaicWalksTheGridOnTheTelescopeAndEndsAtTheStart)
{
    MosaicTab& m = w.series.mosaicTab();
    m.cboMosaikX = "2";
    m.cboMosaikY = "2";
    m.cboMosaikAnzahl = "2";
    m.cboMosaikRepeats = "2";
    m.cboMosaikUeberlappung = "10";
    // The field of view with 10 % overlap: 0.9 of 2048 rows and 3072 columns of 9 um at 1000 mm.
    const double fieldDE = AtnDeg(90 * 2048 * 0.9 / 10000.0, 1000);
    std::vector<std::pair<double, double>> at; // where each picture was taken, in fields from the start
    during = [&] {
        // An hour of right ascension is 15°, and the cosine of the declination turns it into
        // degrees on the sky, so that both axes can be measured in fields. West means falling
        // right ascension, which is why the second column stands at -1.
        const double ra = (scope->peekRA() - 5.0) * 15 * std::cos(scope->peekDE() * std::numbers::pi / 180);
        at.emplace_back(std::round(ra / AtnDeg(90 * 3072 * 0.9 / 10000.0, 1000) * 100) / 100,
                        std::round((scope->peekDE() - 30.0) / fieldDE * 100) / 100);
    };
    // Drops what the set-up did, so that slews() counts the moves of the run alone.
    scope->clearLog();
    w.series.cmdStartSerie_Click(1);
    ASSERT_EQ(at.size(), 16u);
    // S, W and N before pictures 2, 4 and 6, back to the start before picture 8; the same in pass two.
    const std::vector<std::pair<double, double>> expected = {
        {0, 0}, {0, -1}, {0, -1}, {-1, -1}, {-1, -1}, {-1, 0}, {-1, 0}, {0, 0},
        {0, 0}, {0, -1}, {0, -1}, {-1, -1}, {-1, -1}, {-1, 0}, {-1, 0}, {0, 0}};
    for (size_t i = 0; i < at.size(); ++i) {
        EXPECT_NEAR(at[i].first, expected[i].first, 0.02) << "picture " << i + 1;
        EXPECT_NEAR(at[i].second, expected[i].second, 0.02) << "picture " << i + 1;
    }
    EXPECT_EQ(slews(), 9); // six steps, two returns and the end slew
    EXPECT_NEAR(scope->peekRA(), 5.0, 1e-9);
    EXPECT_NEAR(scope->peekDE(), 30.0, 1e-9);
    EXPECT_TRUE(hasMsg("Mosaik-Offset: Ende!"));
    EXPECT_TRUE(hasMsg("Move RA: 0.000° DE: -"));
}

TEST_F(ScopeRunTest, AMosaicAcrossZeroHoursShowsItsOffsetTheShortWay)
{
    // Started just east of 0 h, the westward steps cross to almost 24 h.
    scope->SyncToCoordinates(0.02, 30.0);
    // At 30° declination one field is about 0.11 h, so the first step west goes from 0.02 h to
    // about 23.91 h. A plain difference would then be nearly a whole circle.
    scopeState().ScopeRAHours = 0.02;
    MosaicTab& m = w.series.mosaicTab();
    m.cboMosaikX = "2";
    m.cboMosaikY = "2";
    m.cboMosaikAnzahl = "1";
    m.cboMosaikUeberlappung = "10";
    w.series.cmdStartSerie_Click(1);
    int offsets = 0;
    for (const auto& msg : w.lstMsg) {
        const auto at = msg.find("Mosaik-Offset");
        const auto ra = msg.find(" RA: ");
        // Offset lines without a right ascension, such as the end message, hold no number to check
        // and are left out.
        if (at == std::string::npos || ra == std::string::npos)
            continue;
        ++offsets;
        // One field is about 100 arc minutes of right ascension here; the long way would be ~21500.
        const double raOffset = std::stod(msg.substr(ra + 5));
        EXPECT_LT(std::abs(raOffset), 300.0) << msg;
    }
    // Three steps and the return of the 2 by 2 grid each report an offset. The lower bound keeps
    // the loop above from passing when no line matched at all.
    EXPECT_GE(offsets, 4);
    EXPECT_NEAR(scope->peekRA(), 0.02, 1e-9);
}

TEST_F(ScopeRunTest, AMosaicStepWithoutTelescopeEndsTheRun)
{
    MosaicTab& m = w.series.mosaicTab();
    m.cboMosaikY = "3";
    // The picture is already in the window when the mount goes, so it is still saved, and the next
    // step is the first thing to fail. The failure goes into the message list and ends the run
    // without a box.
    during = [&] { scope->setConnected(false); }; // the mount goes after the first picture
    w.series.cmdStartSerie_Click(1);
    EXPECT_EQ(filesIn("m31").size(), 1u);
    EXPECT_TRUE(hasMsg("Mosaik: Teleskopbewegung S nicht möglich! Teleksop nicht verbunden!"));
    EXPECT_FALSE(hasMsg("Mosaik-Offset: Ende!")); // the error path makes no end step
    EXPECT_TRUE(services.ui().messages().empty());
}

TEST_F(ScopeRunTest, ParkAfterTheSeriesParksOrSaysWhyNotAndGoesOn)
{
    w.series.chkParkScope = true;
    w.series.cmdStartSerie_Click(0);
    EXPECT_TRUE(hasMsg("Teleskop wird geparkt"));
    // At latitude 50° the southern horizon on the meridian lies at declination 50 - 90 = -40°, and
    // the park altitude of 10° brings it to -30°.
    EXPECT_DOUBLE_EQ(scope->peekDE(), -30.0); // on the meridian, 10 degrees above the southern horizon

    // From here on a slew fails as if the mount were parked. A failed parking must not hold up the
    // steps behind it: the reason is noted, the cooling is still switched off, and no box waits
    // for an answer.
    scope->setHook([](const std::string& e) {
        if (e == "SlewToCoordinates")
            throw ascom::AscomError(ascom::code::InvalidWhileParked, "Montierung steht in Parkposition");
    });
    w.series.chkCooloff = true;
    // A new sub-directory keeps the question about an existing folder out of the second run.
    w.series.txtSubDir = "m32";
    w.series.cmdStartSerie_Click(0);
    EXPECT_TRUE(hasMsg("Teleskop konnte nicht geparkt werden: Montierung steht in Parkposition"));
    EXPECT_TRUE(hasMsg("Kühlung nach Serie ausgeschaltet!"));
    EXPECT_TRUE(services.ui().messages().empty());
}

TEST_F(ScopeRunTest, PicturesCarryTheTelescopePositionWhenTheHandBoxSaysSo)
{
    settings().HeaderUpdate = true;
    box.chkHeaderUpdate_Click(true);
    w.series.cmdStartSerie_Click(0);
    box.chkHeaderUpdate_Click(false);
    // The telescope goes to another position for the run with the header update off. A declination
    // of 31° in those files could then come from nowhere but the mount.
    scope->SyncToCoordinates(6.0, 31.0);
    w.series.txtSubDir = "m32";
    w.series.cmdStartSerie_Click(0);
    const auto files = filesIn("m31");
    ASSERT_EQ(files.size(), 3u);
    ASSERT_EQ(filesIn("m32").size(), 3u);
    const CCDFrame with = LoadCCDFrame((dir / "m31" / files[0]).string());
    // The right ascension is held in seconds of time, 5 h * 3600 = 18000, while declination and
    // latitude are in arc seconds.
    EXPECT_NEAR(with.Rektas, 5.0 * 3600, 0.01); // CRVAL1 75 degrees
    EXPECT_NEAR(with.Deklin, 30.0 * 3600, 0.01);
    EXPECT_NEAR(with.Latitude, 50.0 * 3600, 0.01);
    const CCDFrame without = LoadCCDFrame((dir / "m32" / filesIn("m32")[0]).string());
    EXPECT_NE(without.Deklin, 31.0 * 3600);
}

} // namespace
} // namespace kov::test
