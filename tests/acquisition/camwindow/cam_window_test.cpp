// The camera window's load, binning changes, messages and unload.
#include <stdexcept>

#include "acquisition/camconnect/cam_connect.h"
#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/cam_window_state.h"
#include "acquisition/portsetting/camera_state.h"
#include "acquisition/readout/acquisition_state.h"
#include "core/entry/trace.h"
#include "core/paths/pic_windows.h"
#include "core/settings/settings.h"
#include "platform/error.h"
#include "platform/testing/fakes.h"
#include "tests/acquisition/camwindow/cam_fixture.h"

namespace kov::test {
namespace {

// The base fixture puts the fake camera into the link before w is built, and w is destroyed before
// the fixture clears those functions again. Each test calls Form_Load itself, so it can first
// change the settings, the camera table or the fake's answers that the load is to meet.
class CamWindowTest : public CamTest {
protected:
    CamWindow w;
};

TEST_F(CamWindowTest, LoadOpensTheCameraReadsTheVersionAndFillsTheBinnings)
{
    settings().AutoCooling = true;
    w.Form_Load();
    // The comparison fixes number and order: one open with argument 0, then the chip size. The
    // fake's ClearBuffer and GetVersion record nothing, so calls to them do not show up here.
    EXPECT_EQ(cam.calls, (std::vector<std::string>{"Open0", "Chipsize"}));
    EXPECT_EQ(cam.chipW, 3100);
    EXPECT_EQ(cameraConnectionState().Version, 31);
    EXPECT_EQ(w.cboBinning, (std::vector<std::string>{"1x1", "2x2"}));
    EXPECT_EQ(w.cboBinningIndex, 0);
    EXPECT_EQ(camWindowState().AktMaxX, 3072);
    EXPECT_EQ(w.txtX2, "3072");
    EXPECT_EQ(w.txtFX, "1537"); // Round(3072 / 2) + 1
    EXPECT_EQ(w.Caption, "Kamera: TALVO6303 (1x1) ");
    EXPECT_TRUE(w.chkTalvoCooling);
    ASSERT_NE(w.timer1(), nullptr);
    EXPECT_EQ(w.timer1()->interval(), 333);
    // The exposure code reaches the poll timer through this pointer, so it has to be the window's
    // own timer object and not merely an equal one.
    EXPECT_EQ(acquisitionState().CamTimer1, w.timer1());
    // New messages go in at the front of the list, so back() is the oldest one.
    EXPECT_NE(w.lstMsg.back().find("TALVO6303 bereit!"), std::string::npos);
    EXPECT_EQ(w.lblMsg, "TALVO6303:1x1(3072:2048)");
}

TEST_F(CamWindowTest, AnUnexpectedErrorInAHandlerIsShownAndTheHandlerGoesOn)
{
    w.Form_Load();
    // Form_Activate runs this hook. A std::logic_error stands for an error the program does not
    // expect, and its text must appear in the box after the handler's name.
    mainWindowLink().RefreshValues = [](PicForm*) { throw std::logic_error("Tabelle leer"); };
    services.ui().expectMsgBoxContaining("Fehler im Modul: Form_Activate\r\rTabelle leer", MsgResult::Ok);
    w.Form_Activate();
    // The link is global and outlives the window, so the throwing hook is taken out as soon as it
    // has served.
    mainWindowLink().RefreshValues = nullptr;
    EXPECT_EQ(w.Caption, "Kamera: TALVO6303 (1x1) "); // the steps after it still ran
    // An expected error (KovError) is only traced, as the window has always done.
    mainWindowLink().RefreshValues = [](PicForm*) { throw KovError(5, "kein Bild"); };
    w.Form_Activate();
    mainWindowLink().RefreshValues = nullptr;
}

TEST_F(CamWindowTest, ACameraThatDoesNotOpenAsksAndTheLoadGoesOn)
{
    cam.openResult = 0;
    services.ui().expectMsgBoxContaining("Verbindungsaufbau wiederholen?", MsgResult::Yes);
    w.Form_Load();
    // openResult stays 0, so the second open, made after the Yes, is refused as well. One question
    // is scripted, and the load still goes through to the binnings.
    EXPECT_EQ(cam.calls, (std::vector<std::string>{"Open0", "Close", "Open0", "Chipsize", "Chipsize"}));
    EXPECT_EQ(w.cboBinning.size(), 2u);
    EXPECT_FALSE(camConnectState().busy);
}

TEST_F(CamWindowTest, AMissingLibrarySwitchesToDemoMode)
{
    // Both are needed to leave the link without a library: the fixture's fake open is removed, and
    // the path names a file that does not exist.
    talvoLink().USB_Open = nullptr;
    talvoLink().libraryPath = "/nonexistent/libtalvo.so";
    services.ui().expectMsgBoxContaining("Treiber für USB-Kamera nicht gefunden.", MsgResult::Ok);
    w.Form_Load();
    EXPECT_TRUE(mainWindowLink().mnuDemoChecked);
    // The fake would have answered 31, so 255 shows that the version was not read from it.
    EXPECT_EQ(cameraConnectionState().Version, 255);
    EXPECT_EQ(w.cboBinning.size(), 2u);
    EXPECT_EQ(w.lblMsg, "TALVO6303:1x1(3072:2048) (Demo!)");
    // The fixture's destructor resets the function pointers but not this path, which would
    // otherwise stay for the next test.
    talvoLink().libraryPath.clear();
}

TEST_F(CamWindowTest, BinningChangeKeepsRelativePositionsAndAnUnchangedOneTouchesNothing)
{
    w.Form_Load();
    w.txtX1 = "1";
    w.txtX2 = "3072";
    w.txtFX = "100";
    // Columns count from 1, so the distance from column 1 is scaled. 3072 gives 3071 / 3071 * 1535
    // + 1 = 1536, and 100 gives 49.48, rounded to 49, plus 1 = 50.
    w.cboBinning_Click(1);
    EXPECT_EQ(w.txtX1, "1");
    EXPECT_EQ(w.txtX2, "1536");
    EXPECT_EQ(w.txtFX, "50"); // Round(99 / 3071 * 1535) + 1
    EXPECT_EQ(w.Caption, "Kamera: TALVO6303 (2x2) ");
    w.txtX1 = "7";
    // Activating with the binning unchanged must not scale the positions again, or they would
    // drift each time the window comes to the front.
    w.Form_Activate();
    EXPECT_EQ(w.txtX1, "7");
    EXPECT_EQ(w.txtCCDTemp, "-10");
}

TEST_F(CamWindowTest, UnloadTurnsTheCoolerOffAndClosesTheCamera)
{
    w.Form_Load();
    cam.calls.clear();
    cam.setpoints.clear();
    w.txtX1 = "5";
    ASSERT_TRUE(w.Form_Unload());
    // The calls of the load were cleared above, so this is the unload's single set-point. 60 lies
    // well above the model's range of -30 to 20, which leaves the cooler nothing to cool.
    EXPECT_EQ(cam.setpoints, (std::vector<double>{60.0}));
    EXPECT_EQ(cam.calls, (std::vector<std::string>{"Close"}));
    EXPECT_EQ(w.timer1(), nullptr);
    // The unload turns the text of the box into a number and keeps it in the window state, which
    // outlasts the window.
    EXPECT_EQ(camWindowState().AusschnittX1, 5);
}

TEST_F(CamWindowTest, ACameraInDemoModeIsStillLeftWithTheCoolerOff)
{
    w.Form_Load();
    // Demo mode comes after the load, so a real connection is still open. The unload must reach
    // the camera all the same, or the chip would go on being cooled.
    setDemo(true); // chosen while the camera is connected and cooling
    cam.setpoints.clear();
    cam.calls.clear();
    ASSERT_TRUE(w.Form_Unload());
    EXPECT_EQ(cam.setpoints, (std::vector<double>{60.0}));
    EXPECT_EQ(cam.calls, (std::vector<std::string>{"Close"}));
}

TEST_F(CamWindowTest, UnsavedPreviewCancelOrCancelledSaveKeepsTheWindowOpen)
{
    w.Form_Load();
    w.objCCDFrame.Modified = true;
    int saves = 0;
    w.saveAs = [&] {
        ++saves;
        return false; // the user cancels the file dialog
    };
    services.ui().expectMsgBoxContaining("Vorschaubild speichern", MsgResult::Cancel);
    EXPECT_FALSE(w.Form_Unload());
    services.ui().expectMsgBoxContaining("Vorschaubild speichern", MsgResult::Yes);
    // A Yes whose save returns false counts as a cancel, so the picture is not lost.
    EXPECT_FALSE(w.Form_Unload());
    EXPECT_EQ(saves, 1);
    EXPECT_NE(w.timer1(), nullptr);
    // The question comes before anything is taken down: after both refusals the timer still exists
    // and the camera has not been closed.
    EXPECT_EQ(std::count(cam.calls.begin(), cam.calls.end(), "Close"), 0);
    services.ui().expectMsgBoxContaining("Vorschaubild speichern", MsgResult::No);
    EXPECT_TRUE(w.Form_Unload());
}

TEST_F(CamWindowTest, MessagesGoToTheListNewestFirstAndEmptyOnesOnlyToTheLabel)
{
    w.showCapMsg("eins", false, false);
    w.showCapMsg("zwei", false, true);
    w.showCapMsg("", false, false);
    ASSERT_EQ(w.lstMsg.size(), 2u);
    EXPECT_NE(w.lstMsg[0].find(" : zwei"), std::string::npos);
    EXPECT_EQ(w.lstMsgIndex, 0);
    EXPECT_EQ(w.lstMsgToolTip, w.lstMsg[0]);
    // The empty third message cleared the label without adding a line, so the list still has two
    // entries.
    EXPECT_EQ(w.lblMsg, "");
    w.lstMsg_Click(1);
    EXPECT_EQ(w.lblMsg, w.lstMsg[1]);
    EXPECT_NE(w.lblMsg.find("eins"), std::string::npos);
    EXPECT_EQ(w.lstMsgIndex, 1);
    EXPECT_EQ(w.lstMsgToolTip, w.lstMsg[1]);
    w.cmdMsgClear_Click();
    EXPECT_TRUE(w.lstMsg.empty());
    EXPECT_EQ(w.lstMsgIndex, -1);
}

// What the exposure road must not let pass unseen (a guiding partner gone
// during a series) goes to the notes with the time, in bold, and into the
// trace outside trace mode too, while the window is loaded.
TEST_F(CamWindowTest, TheExposureRoadsNotesReachTheListAndTheTrace)
{
    // With trace mode off, the text found in the trace file below must come from the note itself
    // and not from ordinary tracing.
    traceState().TraceMode = false;
    w.Form_Load();
    ASSERT_TRUE(acquisitionState().showCameraNote);
    acquisitionState().showCameraNote("Partner weg");
    ASSERT_FALSE(w.lstMsg.empty());
    EXPECT_EQ(w.lstMsg.front().find(" : Partner weg"), 8u); // after the time, hh:nn:ss
    EXPECT_TRUE(w.lblMsgBold);
    EXPECT_NE(readFile(currentTraceFilePath()).find("Partner weg"), std::string::npos);
    w.Form_Unload();
    // The hook leads into this window, so it must be gone once the window is unloaded.
    EXPECT_FALSE(acquisitionState().showCameraNote);
}

TEST_F(CamWindowTest, AModelWithoutCoolingHidesTheCoolingFrame)
{
    // Equal limits of 0 mark a model without cooling. They are set before the load, which decides
    // whether the frame is shown.
    auto& c = cameraTables().CamTable[0];
    c.TempMin = 0;
    c.TempMax = 0;
    w.Form_Load();
    EXPECT_FALSE(w.fraChipTempVisible);
}

TEST_F(CamWindowTest, TheTimerPollsTheCamera)
{
    w.Form_Load();
    cam.setpoints.clear();
    ASSERT_TRUE(services.timers().find("Timer1"));
    for (auto* t : services.timers().timers())
        if (t == w.timer1())
            t->fire();
    // One firing sends one set-point, and the fake's -12.34 is shown with one decimal.
    EXPECT_EQ(cam.setpoints.size(), 1u);
    EXPECT_EQ(w.lblIstTemp, "-12.3");
}

TEST_F(CamWindowTest, PreviewKeepsTheChipsAspectRatioWithNonSquarePixels)
{
    // This local name hides the fixture's fake camera: here cam is the row of the camera table. No
    // load is needed, as the height comes from the tables. For a mode of 3072x2048 a width of 768
    // gives 512, and 1024 with the tall pixels.
    auto& cam = cameraTables().CamTable[0];
    const auto& mode0 = cameraTables().BinTable[0][0];
    cam.PixWidthX = 90;
    cam.PixWidthY = 90;
    EXPECT_EQ(w.previewHeight(768), 768 * mode0.Height / mode0.Width);
    cam.PixWidthY = 180; // pixels twice as tall as wide
    EXPECT_EQ(w.previewHeight(768), 2 * 768 * mode0.Height / mode0.Width);
}

TEST_F(CamWindowTest, MessageAreaGrowsAndShrinksAndF1OpensTheQuickStart)
{
    EXPECT_FALSE(w.msgAreaGrown());
    w.cmdHinweisMaxMin_Click();
    EXPECT_EQ(w.cmdHinweisMaxMin, "<");
    w.cmdHinweisMaxMin_Click();
    EXPECT_EQ(w.cmdHinweisMaxMin, ">");

    // The program folder as the start command leaves it: the readme is the help.
    writeFile(home / "readme.txt", "Kovalo");
    // A key the window does not use comes back unchanged, while F1 (112) comes back as 0, meaning
    // it has been dealt with.
    EXPECT_EQ(w.Form_KeyDown(65), 65);
    EXPECT_TRUE(services.launcher().launches().empty());
    EXPECT_EQ(w.Form_KeyDown(112), 0);
    ASSERT_EQ(services.launcher().launches().size(), 1u);
    EXPECT_EQ(services.launcher().launches()[0].program, "xdg-open");
    EXPECT_EQ(services.launcher().launches()[0].arguments.at(0), home.str() + "/readme.txt");
}

} // namespace
} // namespace kov::test
