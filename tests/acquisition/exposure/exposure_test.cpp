// Single pictures of the camera window in demo mode: preview, single picture,
// sub-frame, progress window, self-timer, refused second start, dark checks
// and the series combination.
#include "acquisition/exposure/exposure.h"

#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/cam_window_state.h"
#include "core/settings/settings.h"
#include "frame/math/math_state.h"
#include "frame/ops/new_picture.h"
#include "frame/record/frame_globals.h"
#include "platform/sound/sound_player.h"
#include "tests/acquisition/camwindow/cam_fixture.h"

namespace kov::test {
namespace {

// Fixture that runs picture starts on a loaded camera window against the demo sky. The
// showNewPicWindow hook takes the place of a real picture window: it counts the openings and keeps
// the frame that would have been shown, so a test can tell a preview (no opening) from a picture
// that gets its own window.
class ExposureTest : public CamTest {
protected:
    ExposureTest()
    {
        useDemoSky();
        auto& s = settings();
        s.SerienFileFormat = 1;
        s.IntTimer = 1;
        // One second lies below the 2 s limit of the start sound and the 5 s limit of the progress
        // window; tests that want either raise it themselves.
        acquisitionState().IntTime = 1;
        w.Form_Load();
        // Called from inside cmdPicStart_Click, while the exposure still counts as running. The
        // progress window has to be looked for here, as it is gone again once the click returns.
        newPictureLink().showNewPicWindow = [this] {
            ++windows;
            opened = frameGlobals().objCCDTempFrame;
            progressSeen = commonState().objMsgForm != nullptr;
            if (during)
                during();
        };
    }
    // The hook captured this fixture, so it must not stay in the link after the fixture is
    // destroyed.
    ~ExposureTest() override { newPictureLink().showNewPicWindow = nullptr; }
    // Looks for the text as a part of any message line, so tests depend neither on the order of
    // the lines nor on the values printed after a label.
    bool hasMsg(const std::string& text) const
    {
        for (const auto& m : w.lstMsg)
            if (m.find(text) != std::string::npos)
                return true;
        return false;
    }

    CamWindow w;
    int windows = 0;
    CCDFrame opened;
    bool progressSeen = false;
    // Runs in the middle of an exposure when set; an empty function is skipped.
    std::function<void()> during;
};

TEST_F(ExposureTest, PreviewStaysInTheWindowAndSetsTheFocusCentreFromTheBrightestPixel)
{
    int refreshed = 0;
    // Counts only refreshes that name the camera window itself; one for any other form adds 0.
    mainWindowLink().RefreshValues = [&](PicForm* f) { refreshed += f == &w; };
    settings().CenterfromMaxPosi = true;
    ASSERT_TRUE(cmdPicStart_Click(w, 0));
    EXPECT_EQ(windows, 0);
    ASSERT_TRUE(w.objCCDFrame.holdsPicture());
    EXPECT_TRUE(w.objCCDFrame.FileName.empty());
    EXPECT_EQ(refreshed, 1);
    EXPECT_TRUE(hasMsg("Integration Vorschau! (Demo!)"));
    EXPECT_TRUE(hasMsg("BildWerte: Min:"));
    EXPECT_EQ(w.txtFX, "100"); // the frame's maximum position
    EXPECT_EQ(w.txtFY, "50");
    EXPECT_EQ(w.StatusBar1[2], "MaxWert: X=100 Y=50 V=5000 Schwerpunkt X=100 Y=50");
    EXPECT_EQ(statusBar.panels[1], "Fertig!");
    EXPECT_TRUE(w.startButtonsEnabled);
    // One start that went through counts once; the refused starts further down leave this counter
    // as it was.
    EXPECT_EQ(camWindowState().ExpCounter, 1);
}

TEST_F(ExposureTest, SinglePictureOpensItsOwnWindowNamedNoName01)
{
    ASSERT_TRUE(cmdPicStart_Click(w, 1));
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(opened.FileName, "NoName01.FIT");
    EXPECT_FLOAT_EQ(opened.ZFaktor, 100);
    // What is stored is the name of the global frame as text, not a file name.
    EXPECT_EQ(frameGlobals().NewPicFileName, "objCCDTempFrame");
    EXPECT_FALSE(w.objCCDFrame.holdsPicture()); // the window keeps its own picture
    EXPECT_TRUE(hasMsg("Integration Einzelbild!"));
    EXPECT_FALSE(progressSeen);
    // The number advances with each picture opened, so the second start gives 02.
    cmdPicStart_Click(w, 1);
    EXPECT_EQ(opened.FileName, "NoName02.FIT");
}

TEST_F(ExposureTest, SubFrameGoesToANewWindowWithTheBoxesSize)
{
    // Both edges belong to the box: 150 - 51 + 1 = 100 columns and 80 - 1 + 1 = 80 rows.
    w.txtX1 = "51";
    w.txtX2 = "150";
    w.txtY1 = "1";
    w.txtY2 = "80";
    ASSERT_TRUE(cmdPicStart_Click(w, 2));
    EXPECT_TRUE(hasMsg("Ausschnitt: (51:1)-(150:80)"));
    EXPECT_TRUE(hasMsg("Integration Ausschnitt!"));
    ASSERT_EQ(windows, 1);
    EXPECT_EQ(opened.Width, 100);
    EXPECT_EQ(opened.Height, 80);
}

TEST_F(ExposureTest, ProgressWindowFromFiveSeconds)
{
    // The limit itself counts: 5.0 s shows the window, 4.99 s does not.
    acquisitionState().IntTime = 5.0f;
    cmdPicStart_Click(w, 1);
    EXPECT_TRUE(progressSeen);
    acquisitionState().IntTime = 4.99f;
    cmdPicStart_Click(w, 1);
    EXPECT_FALSE(progressSeen);
    EXPECT_EQ(commonState().objMsgForm, nullptr);
}

TEST_F(ExposureTest, AStartArrivingDuringAnExposureIsRefused)
{
    // Starts as true, so the test also fails if the hook never runs and no second start is tried.
    bool second = true;
    during = [&] { second = cmdPicStart_Click(w, 0); };
    ASSERT_TRUE(cmdPicStart_Click(w, 1));
    EXPECT_FALSE(second);
    EXPECT_EQ(camWindowState().ExpCounter, 1);
    during = nullptr;
    EXPECT_TRUE(cmdPicStart_Click(w, 0)); // and the next one runs again
}

TEST_F(ExposureTest, SelfTimerWaitsAndEscapeCancelsThePicture)
{
    settings().IntTimer = 4;
    const auto before = services.clock().tickCount();
    cmdPicStart_Click(w, 1);
    // IntTimer is in seconds and the clock ticks in milliseconds, hence 4 becomes at least 4000.
    EXPECT_GE(services.clock().tickCount() - before, 4000u);
    EXPECT_TRUE(hasMsg("Zeitauslöser lauft!"));
    EXPECT_EQ(windows, 1);
    // Has to be arranged beforehand, because the next call does its waiting before it returns.
    services.keys().pressEscapeInNextWait();
    cmdPicStart_Click(w, 1);
    EXPECT_EQ(windows, 1);
    // The cancelled start also leaves the global frame empty, so the first picture is not taken
    // for the new one.
    EXPECT_FALSE(frameGlobals().objCCDTempFrame.holdsPicture());
}

TEST_F(ExposureTest, ADarkOfAnotherSizeRefusesTheStartAndIsSwitchedOff)
{
    // The dark is half the demo picture's size each way, 1536x1024 against 3072x2048. The start is
    // refused before it counts, and DFCheck goes off with it.
    camWindowState().DFCheck = true;
    w.objDarkFrame.resizePicture(1536, 1024);
    w.objDarkFrame.markValid();
    services.ui().expectMsgBoxContaining("Das Dunkelbild passt nicht zur Größe der Aufnahme!", MsgResult::Ok);
    EXPECT_FALSE(cmdPicStart_Click(w, 0));
    EXPECT_FALSE(camWindowState().DFCheck);
    EXPECT_EQ(camWindowState().ExpCounter, 0);
    EXPECT_NE(services.ui().transcript().at(0).text.find("Dunkelbild: 1536x1024\rAufname:   3072x2048"),
              std::string::npos);
}

TEST_F(ExposureTest, ASubFrameDarkIsCutFromTheFullDarkAndSubtracted)
{
    camWindowState().DFCheck = true;
    w.objDarkFrame.resizePicture(3072, 2048);
    // Every dark pixel is 10, so the expected result does not depend on which part of the dark is
    // cut out.
    std::fill_n(w.objDarkFrame.mutablePixels(), 3072 * 2048, 10.f);
    w.objDarkFrame.markValid();
    w.objDarkFrame.FileName = "/darks/d.fit";
    // Equal edges give a box of a single pixel, column 101 and row 51.
    w.txtX1 = "101";
    w.txtX2 = "101";
    w.txtY1 = "51";
    w.txtY2 = "51";
    cmdPicStart_Click(w, 2);
    ASSERT_EQ(windows, 1);
    // Demo pictures start at the demo sky's first pixel (0 there).
    EXPECT_FLOAT_EQ(opened.pixel(0, 0), -10.f);
    // The bit of value 16 marks the frame as dark-subtracted.
    EXPECT_EQ(opened.ExpFlags & 16, 16);
    // CommentCount serves directly as the index of the newest comment line.
    EXPECT_EQ(opened.CommentLines.at(static_cast<size_t>(opened.CommentCount)), "DarkFile: /darks/d.fit");
}

// Each step weights the previous result by the pictures already in it: 3, then (3 * 1 + 6) / 2 =
// 4.5, then (4.5 * 2 + 9) / 3 = 6. The previous frame handed in must therefore be the combined
// one, not the last raw picture.
TEST_F(ExposureTest, RunningMeanOfASeriesAndItsComments)
{
    auto& m = mathState();
    m.SerienMathOp = kSerienMean;
    auto picture = [](float v) {
        CCDFrame f;
        f.resizePicture(2, 1);
        f.mutablePixels()[0] = v;
        f.markValid();
        return f;
    };
    CCDFrame previous; // the first picture stands alone
    CCDFrame p = picture(3);
    ASSERT_TRUE(applyCorrections(w, p, previous, 1, 2, 1, 1));
    // The count is kept in the shared math state between calls; the following calls take their
    // weights from it.
    EXPECT_FLOAT_EQ(m.SerienMathCount, 1);
    previous = p;
    p = picture(6);
    applyCorrections(w, p, previous, 1, 2, 1, 1);
    EXPECT_FLOAT_EQ(p.pixel(0, 0), 4.5f);
    previous = p;
    p = picture(9);
    applyCorrections(w, p, previous, 1, 2, 1, 1);
    EXPECT_FLOAT_EQ(p.pixel(0, 0), 6.f);
    EXPECT_EQ(p.CommentLines.at(static_cast<size_t>(p.CommentCount)),
              "Gemitteltes Bild aus Serienaufnahmen 'Bild-Nr.: 3'");
}

} // namespace
} // namespace kov::test

namespace kov::test {
namespace {

TEST_F(ExposureTest, StartSoundOnlyAboveTwoSeconds)
{
    ScopedRecordingSound sound;
    settings().Sound = 1; // the beep: no sound files needed
    acquisitionState().IntTime = 2.0f;
    cmdPicStart_Click(w, 0);
    // 2.0 s is not yet above the limit. The recorder keeps adding up, so the second picture's two
    // sounds make 1 + 2 = 3 below.
    EXPECT_EQ(sound.player().names().size(), 1u); // the readout's end sound only
    acquisitionState().IntTime = 2.5f;
    cmdPicStart_Click(w, 0);
    EXPECT_EQ(sound.player().names().size(), 3u); // start and end sound
}

} // namespace
} // namespace kov::test

namespace kov::test {
namespace {

// The camera window as a picture window: its preview opened in new windows,
// saved under a path's last part, and no zoom.
TEST_F(ExposureTest, CameraWindowAnswersThePictureProtocolOnItsPreview)
{
    // Operations are called by name, and one the window does not have is answered with a status of
    // its own.
    EXPECT_EQ(callPicOperation(&w, "PicZoom").status, PicCallStatus::NotOffered);
    callPicOperation(&w, "getNewPicWindow"); // nothing to open yet
    EXPECT_EQ(windows, 0);

    ASSERT_TRUE(cmdPicStart_Click(w, 0));
    ASSERT_TRUE(w.objCCDFrame.Modified);
    callPicOperation(&w, "getNewPicWindow");
    callPicOperation(&w, "getNewPicWindow");
    EXPECT_EQ(windows, 2);
    // The preview itself used up no number; the two openings took 01 and 02.
    EXPECT_EQ(opened.FileName, "NoName02.FIT");
    EXPECT_TRUE(opened.Modified);
    EXPECT_FALSE(w.objCCDFrame.Modified); // the first copy took over the question at closing

    // The box keeps its width of 100 on the 3072 columns, which puts it at 2973 to 3072.
    w.txtX1 = "3000"; // a box reaching past the right edge is shifted inward
    w.txtX2 = "3099";
    w.txtY1 = "1";
    w.txtY2 = "10";
    callPicOperation(&w, "getSubPicWindow");
    EXPECT_EQ(opened.Width, 100);
    EXPECT_EQ(opened.Height, 10);

    const std::string path = (home / "M42.FIT").string();
    ASSERT_EQ(callPicOperation(&w, "writeCCDFrame", fileArg(path)).status, PicCallStatus::Done);
    EXPECT_EQ(w.objCCDFrame.FileName, "M42.FIT");
    EXPECT_NE(w.Caption.find("; Dateiname: M42.FIT"), std::string::npos);
    EXPECT_TRUE(hasMsg("Gespeichert unter : " + path));
    // A name the writers do not serve saves nothing and says so to the caller.
    services.ui().autoAcknowledge(true);
    // The failed write leaves the name of the last successful one in place.
    EXPECT_EQ(callPicOperation(&w, "writeCCDFrame", fileArg((home / "x.xyz").string())).status,
              PicCallStatus::Failed);
    EXPECT_EQ(w.objCCDFrame.FileName, "M42.FIT");
}

} // namespace
} // namespace kov::test
