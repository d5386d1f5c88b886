// The exposure road against a recording stand-in of the camera library: the
// order of the camera calls, the header of the picture, the stop channel,
// the guiding partner, failures and demo pictures.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "acquisition/progress/progress_logic.h"
#include "acquisition/talvolink/talvo_link.h"
#include "core/entry/trace.h"
#include "core/waits/perf_time.h"
#include "core/waits/wait.h"
#include "frame/record/frame_globals.h"
#include "platform/error.h"
#include "tests/acquisition/readout/readout_fixture.h"

namespace kov::test {
namespace {

// Runs ReadoutPicture with plain functions hooked in as the camera library's entry points, each of
// which logs its call into file-level state that the tests compare afterwards. A test sets
// exposure time, binning or partner in the program's global state, takes a picture, then checks
// the returned frame, the log and the status bar. Waits run on a fake clock, so events are
// injected from hooks in the sleep, in the event pump and in the pixel transfer. Failures come
// back as a number in the frame's ValidMarker[0]. The globals outlive a single test: what the
// fixture's constructor does not reset, the test that changed it must put back.
std::vector<std::string> g_calls;
// Parameters of the latest transfer. A picture that ends before its transfer leaves the previous
// values here.
ReadoutParams g_params{};
// What readout returns: the transfer time in milliseconds, or a negative status for a failed
// transfer.
int32_t g_readoutMs = 250;
std::function<void()> g_duringReadout; // runs while the pixels stream
bool g_rowsToo = false;                // the pixels count the line too (10000 per line)

uint8_t clearChip(uint8_t mode)
{
    g_calls.push_back("ClearChip(" + std::to_string(mode) + ")");
    return 1;
}
uint8_t openShutter()
{
    g_calls.push_back("OpenShutter");
    return 1;
}
uint8_t closeShutter()
{
    g_calls.push_back("CloseShutter");
    return 1;
}
int32_t readout(ReadoutParams* p, float* image, uint8_t test)
{
    g_calls.push_back("kaf_readout(" + std::to_string(test) + ")");
    g_params = *p;
    if (g_duringReadout)
        g_duringReadout();
    if (g_readoutMs >= 0)
        for (int32_t i = 0; i < p->numPixels * p->numLines; ++i)
            image[i] = float(i % p->numPixels) + // x, so a mirror shows
                       (g_rowsToo ? 10000.0f * float(i / p->numPixels) : 0.0f);
    return g_readoutMs;
}
uint8_t waitCycle(double* c)
{
    g_calls.push_back("GetWaitCycle");
    *c = 12;
    return 1;
}

// A guiding partner that stores the pause it is asked for instead of passing it on. Once gone is
// set, both break setters throw before they store anything, so the fields keep the last values
// that got through.
class RecordingPartner : public GuidingPartner {
public:
    bool GClientConnect(bool) override { return true; }
    void setGClientGuideTime(PerfSeconds) override {}
    void setGClientBreakTime(PerfSeconds t) override
    {
        check();
        breakTime = t;
    }
    void setGClientBreak(bool on) override
    {
        check();
        breakOn = on;
        ++breakWrites;
    }
    void check()
    {
        if (gone)
            throw KovError(-2147023174, "Der RPC-Server ist nicht verfügbar.", "GClientBreak");
    }
    PerfSeconds breakTime{};
    bool breakOn = false;
    // Counts switching on and switching off alike: one complete pause makes 2.
    int breakWrites = 0;
    bool gone = false;
};

class CameraReadout : public ReadoutTest {
public:
    // Filling the pointers beforehand means these calls need no binding by name, so no real
    // library is loaded. g_duringReadout and g_rowsToo are not reset here.
    CameraReadout()
    {
        g_calls.clear();
        g_readoutMs = 250;
        auto& l = talvoLink();
        l.USB_ClearChip = &clearChip;
        l.USB_OpenShutter = &openShutter;
        l.USB_CloseShutter = &closeShutter;
        l.kaf_readout = &readout;
        l.USB_GetWaitCycle = &waitCycle;
        acquisitionState().IntTime = 3;
    }
    // A progress window whose stop channel a test writes into during the wait.
    PlainProgressWindow form;
    // Opt-in, because the stop texts travel through this window; a test that skips it exposes
    // without a stop channel.
    void useForm() { commonState().objMsgForm = &form; }
    // Runs action once after the wait has slept ms of fake time.
    void after(int64_t ms, std::function<void()> action)
    {
        // The limit is compared with the total time slept since the clock began, not since this
        // call, so a test that has already taken a picture must add the current sleptMs. The flag
        // is set before the action runs, which keeps a sleep inside the action from starting it
        // again.
        services.clock().onSleep([this, ms, action, done = false](int) mutable {
            if (!done && services.clock().sleptMs() >= ms) {
                done = true;
                action();
            }
        });
    }
};

TEST_F(CameraReadout, FullPictureCallsTheCameraInOrderAndFillsTheHeader)
{
    // The temperature and flags set in this default frame must turn up in the header of the new
    // picture.
    frameGlobals().objCCDDefaultFrame.RELTEMP = -19.5f;
    frameGlobals().objCCDDefaultFrame.ExpFlags = 8;
    const CCDFrame f = ReadoutPicture(1, 1, 3072, 2048, true, false);
    ASSERT_TRUE(f.holdsPicture());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"ClearChip(1)", "OpenShutter", "CloseShutter",
                                                 "kaf_readout(0)", "GetWaitCycle"}));
    // The window counts from 1, and the chip's leading 16 pixels and 4 lines are skipped: 16 + 1 =
    // 17 and 4 + 1 = 5.
    EXPECT_EQ(g_params.startPixel, 17);
    EXPECT_EQ(g_params.startLine, 5);
    EXPECT_EQ(g_params.numPixels, 3072);
    EXPECT_EQ(g_params.numLines, 2048);
    EXPECT_EQ(f.Width, 3072);
    EXPECT_EQ(f.Height, 2048);
    EXPECT_EQ(f.BINNING, "1x1");
    EXPECT_EQ(f.XPIXSZ, 90);
    EXPECT_EQ(f.ExpFlags & (64 | 8), 8); // unbinned: no 64, the template's flags stay
    EXPECT_FLOAT_EQ(f.EXPOSURE, 3.0f);
    // The 250 ms returned by readout, in seconds.
    EXPECT_FLOAT_EQ(f.EXPTRANS, 0.25f);
    EXPECT_FLOAT_EQ(f.RELTEMP, -19.5f);
    EXPECT_EQ(f.CamModel, 21);
    EXPECT_EQ(f.BytesPerPixel, 4);
    EXPECT_EQ(f.CaptureCode, 1);
    EXPECT_EQ(f.PicType, 32);
    EXPECT_FLOAT_EQ(f.BZERO, 32768.0f);
    EXPECT_TRUE(f.Modified);
    EXPECT_TRUE(f.KeepZoom);
    EXPECT_EQ(f.DisplayRange, 1);
    EXPECT_EQ(f.ColTable, "G");
    // Comment lines count from 1, hence index 1 for the first.
    ASSERT_GE(f.CommentCount, 1);
    EXPECT_EQ(f.CommentLines[1], "Testnacht");
    // Pixels hold their x position from 0, so a line of 3072 peaks at 3071.
    EXPECT_FLOAT_EQ(f.MaxPix, 3071.0f);
    EXPECT_EQ(statusBar.panels[1], "Fertig! (WaitCycles:12)");
    expectRestored();
}

TEST_F(CameraReadout, TheCameraPollStaysQuietWhilePixelsStream)
{
    int polls = 0;
    camPoll->setHandler([&] { ++polls; });
    // The timers fire as the event pump would let them while the pixels arrive.
    g_duringReadout = [&] { services.timers().fireAll(); };
    const CCDFrame f = ReadoutPicture(1, 1, 3072, 2048, true, false);
    g_duringReadout = nullptr;
    ASSERT_TRUE(f.holdsPicture());
    EXPECT_EQ(polls, 0);
    // Firing the timers again proves that the poll was only suspended: a poll left stopped would
    // keep the count at 0.
    services.timers().fireAll();
    EXPECT_EQ(polls, 1); // and polls again afterwards
}

TEST_F(CameraReadout, TheStatusClockGoesOnThroughTheExposureAndStandsForTheReadoutOnly)
{
    acquisitionState().IntTime = 5; // a wait the event pump sees
    std::vector<bool> whileExposed;
    services.pump().onProcessEvents([&] { whileExposed.push_back(mainClock->enabled()); });
    // Starts as true so that the check below also fails if the transfer hook never ran.
    bool whileRead = true;
    g_duringReadout = [&] { whileRead = mainClock->enabled(); };
    const CCDFrame f = ReadoutPicture(1, 1, 3072, 2048, true, false);
    g_duringReadout = nullptr;
    // The handler refers to a local vector and must be gone before the test returns.
    services.pump().onProcessEvents(nullptr);
    ASSERT_TRUE(f.holdsPicture());
    // Without at least one sample, the count of false values below would pass without having
    // checked anything.
    ASSERT_FALSE(whileExposed.empty());
    EXPECT_EQ(std::count(whileExposed.begin(), whileExposed.end(), false), 0);
    EXPECT_FALSE(whileRead);
    expectRestored();
}

TEST_F(CameraReadout, BinnedSubFrameOfAMirroredModel)
{
    auto& t = cameraTables();
    t.Binning = 1;
    t.CamTable[0].MirrorX = true;
    t.CamTable[0].MirrorY = true;
    t.CamTable[0].PixWidthY = 124; // non-square pixels keep both sizes
    // Corners are inclusive and in binned pixels: 101 to 300 is 200 wide, 51 to 150 is 100 high.
    const CCDFrame f = ReadoutPicture(101, 51, 300, 150, false, false);
    ASSERT_TRUE(f.holdsPicture());
    EXPECT_EQ(g_calls.front(), "ClearChip(0)");
    // Counted from the other edges: 1536 - 100 - 200 and 1024 - 50 - 100.
    EXPECT_EQ(g_params.binX, 2);
    // Binning halves the skipped border as well, from 16 to 8 pixels and from 4 to 2 lines.
    EXPECT_EQ(g_params.startPixel, 8 + 1236 + 1);
    EXPECT_EQ(g_params.startLine, 2 + 874 + 1);
    EXPECT_EQ(f.BINNING, "2x2");
    EXPECT_EQ(f.XPIXSZ, 180);
    // Each side doubles on its own: 2 * 124 = 248, beside 2 * 90 = 180 for x.
    EXPECT_EQ(f.YPIXSZ, 248);
    EXPECT_EQ(f.ExpFlags & 64, 64);
    EXPECT_EQ(f.CommentLines[2], "Bild gespiegelt eingelesen in X und Y");
    EXPECT_FLOAT_EQ(f.pixel(0, 0), 199.0f); // turned by 180 degrees
}

TEST_F(CameraReadout, AMirroredAxisFlipsOnlyThatAxis)
{
    // The camera sends pixel (x, y) as x + 10000 y of its own read order; the
    // picture's corner (0, 0) then tells which axes were turned.
    struct Case {
        bool mirrorX, mirrorY;
        float corner; // picture (0, 0)
        float right;  // picture (3, 0): one step along x
        const char* comment;
    };
    // The window is 10 by 6, so the far corner of the read order is x = 9, y = 5, which reads
    // 50009. A step of 3 along a mirrored x counts down, from 9 to 6.
    const Case cases[] = {
        {false, false, 0, 3, nullptr},
        {true, false, 9, 6, "Bild gespiegelt eingelesen in X"},
        {false, true, 50000, 50003, "Bild gespiegelt eingelesen in Y"},
        {true, true, 50009, 50006, "Bild gespiegelt eingelesen in X und Y"},
    };
    g_rowsToo = true;
    for (const auto& c : cases) {
        auto& cam = cameraTables().CamTable[0];
        cam.MirrorX = c.mirrorX;
        cam.MirrorY = c.mirrorY;
        const CCDFrame f = ReadoutPicture(1, 1, 10, 6, true, false);
        ASSERT_TRUE(f.holdsPicture());
        EXPECT_FLOAT_EQ(f.pixel(0, 0), c.corner) << c.mirrorX << c.mirrorY;
        EXPECT_FLOAT_EQ(f.pixel(3, 0), c.right) << c.mirrorX << c.mirrorY;
        bool noted = false;
        for (const auto& line : f.CommentLines)
            noted |= line.rfind("Bild gespiegelt", 0) == 0 && c.comment && line == c.comment;
        EXPECT_EQ(noted, c.comment != nullptr) << c.mirrorX << c.mirrorY;
    }
    g_rowsToo = false;
}

TEST_F(CameraReadout, WindowFromZeroEqualsWindowFromOneAndTheMinimumExposureHolds)
{
    acquisitionState().IntTime = 0.2f;
    const CCDFrame f = ReadoutPicture(0, 0, 100, 80, true, false);
    EXPECT_EQ(f.Width, 100);
    EXPECT_EQ(f.Height, 80);
    // A start of 0 is taken as 1, which gives the same start pixel as the full picture.
    EXPECT_EQ(g_params.startPixel, 17);
    // The requested 0.2 s is raised to 0.5 s, and the header states the raised time.
    EXPECT_FLOAT_EQ(f.EXPOSURE, 0.5f);

    g_calls.clear();
    const CCDFrame reversed = ReadoutPicture(100, 1, 50, 80, true, false); // end before start
    EXPECT_EQ(reversed.ValidMarker[0], 9);
    // The bad window is reported only after the exposure: the shutter has opened and closed, but
    // no transfer was started.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"ClearChip(1)", "OpenShutter", "CloseShutter"}));
}

TEST_F(CameraReadout, DarkKeepsTheShutterClosedButClosesItAfterwards)
{
    // The shutter is not opened for this picture, yet the closing call is still made before the
    // readout.
    acquisitionState().NoShutterAc = true;
    const CCDFrame f = ReadoutPicture(1, 1, 64, 32, true, false);
    EXPECT_TRUE(f.holdsPicture());
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"ClearChip(1)", "CloseShutter", "kaf_readout(0)", "GetWaitCycle"}));
}

// A failed transfer is no picture: error 1007, shutter closed, timers running.
TEST_F(CameraReadout, FailedTransferGivesAnInvalidFrame)
{
    g_readoutMs = -1;
    const CCDFrame f = ReadoutPicture(1, 1, 64, 32, true, false);
    EXPECT_FALSE(f.holdsPicture());
    EXPECT_EQ(f.ValidMarker[0], 1007);
    EXPECT_EQ(f.Width, 0);
    EXPECT_EQ(f.Height, 0);
    EXPECT_EQ(statusBar.panels[1], "Bild konnte nicht ausgelesen werden! Status:-1");
    // Third in the log, ahead of the transfer, so a failed readout cannot leave the shutter open.
    EXPECT_EQ(g_calls[2], "CloseShutter");
    expectRestored();
}

struct StopCase {
    const char* name;
    std::function<void(CameraReadout&)> stop;
    // True when the stop keeps the light gathered so far and reads it out; false when the exposure
    // is thrown away.
    bool readOut;
};

TEST_F(CameraReadout, StopsDuringTheIntegration)
{
    acquisitionState().IntTime = 60;
    const std::vector<StopCase> cases = {
        {"Escape", [](CameraReadout& t) { t.services.keys().pressEscape(); }, false},
        {"Abbrechen", [](CameraReadout& t) { t.form.setLblEvent(kExposureAborted); }, false},
        {"CancelExp", [](CameraReadout&) { extcontrol::CancelExp(); }, false},
        {"Beenden", [](CameraReadout& t) { t.form.setLblEvent(kExposureStopped); }, true},
        {"StopExp", [](CameraReadout&) { extcontrol::StopExp(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_calls.clear();
        useForm();
        form.setLblEvent(kExposureStopped); // left from before: cleared at the start
        const int64_t start = services.clock().sleptMs();
        // The clock keeps running from case to case, so the 12 s are added to the time already
        // slept.
        after(start + 12000, [&] { c.stop(*this); });
        const CCDFrame f = ReadoutPicture(1, 1, 64, 32, true, false);
        if (c.readOut) {
            ASSERT_TRUE(f.holdsPicture());
            // The header holds the time really exposed, 12 s of the 60 s asked for.
            EXPECT_NEAR(f.EXPOSURE, 12.0, 0.1);
            EXPECT_EQ(g_calls.size(), 5u);
        } else {
            EXPECT_EQ(f.ValidMarker[0], 1004);
            EXPECT_EQ(statusBar.panels[1], kExposureAborted);
            EXPECT_EQ(g_calls, (std::vector<std::string>{"ClearChip(1)", "OpenShutter", "CloseShutter"}));
        }
        expectRestored();
        // The hook refers to this round's case and must not survive into the next.
        services.clock().onSleep({});
        form.setLblEvent("");
    }
}

TEST_F(CameraReadout, StopDuringTheClearCancelsBeforeTheShutterOpens)
{
    useForm();
    // The text is written from the event pump because one set before the call would be cleared at
    // the start. During the integration this same text leads to an early readout; here nothing is
    // exposed yet, so the picture is cancelled with 1004.
    services.pump().onProcessEvents([this] { form.setLblEvent(kExposureStopped); });
    const CCDFrame f = ReadoutPicture(1, 1, 64, 32, true, false);
    EXPECT_EQ(f.ValidMarker[0], 1004);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"ClearChip(1)"}));
    services.pump().onProcessEvents({});
}

TEST_F(CameraReadout, WithoutProgressWindowStopExpHasNoEffect)
{
    // useForm is not called, so the request finds no window to write to and the exposure runs its
    // full 3 s.
    after(1000, [] { extcontrol::StopExp(); });
    const CCDFrame f = ReadoutPicture(1, 1, 64, 32, true, false);
    EXPECT_TRUE(f.holdsPicture());
    EXPECT_FLOAT_EQ(f.EXPOSURE, 3.0f);
}

TEST_F(CameraReadout, ExposerPausesItsGuiderForLongEnoughExposures)
{
    auto partner = std::make_shared<RecordingPartner>();
    acquisitionState().objGuiderPartner = partner;
    settings().GClientRole = "Exposer";
    acquisitionState().GClientGuideTime = 2;

    ReadoutPicture(1, 1, 64, 32, true, false); // 3 s: below the raised 4 s
    // The guide time of 2 s is raised to 4 s and stored back. As 3 s is shorter than that, the
    // partner is not written to at all.
    EXPECT_DOUBLE_EQ(acquisitionState().GClientGuideTime, 4.0);
    EXPECT_EQ(partner->breakTime.tenThousandths, 0);
    EXPECT_FALSE(partner->breakOn);

    acquisitionState().IntTime = 10;
    bool onDuringWait = false;
    after(1000, [&] { onDuringWait = partner->breakOn; });
    const int64_t start = GetPerfTime().tenThousandths;
    const CCDFrame f = ReadoutPicture(1, 1, 64, 32, true, false);
    EXPECT_TRUE(f.holdsPicture());
    EXPECT_TRUE(onDuringWait);
    EXPECT_FALSE(partner->breakOn);
    // PerfSeconds counts in ten-thousandths of a second. The pause is due one guide time before
    // the end: 10 - 4 = 6 s after the start.
    EXPECT_NEAR(double(partner->breakTime.tenThousandths - start) / 10000.0, 6.0, 0.01);
}

// The guider sent 5 s + 3 s: a 300 s exposure asks for the pause 292 s after
// its start and clears it when its wait ends, before the readout.
TEST_F(CameraReadout, AThreeHundredSecondExposurePausesTheGuiderForItsLastEightSeconds)
{
    auto partner = std::make_shared<RecordingPartner>();
    acquisitionState().objGuiderPartner = partner;
    settings().GClientRole = "Exposer";
    acquisitionState().GClientGuideTime = 8;
    acquisitionState().IntTime = 300;
    bool onAt299 = false;
    after(299000, [&] { onAt299 = partner->breakOn; });
    const int64_t start = GetPerfTime().tenThousandths;
    const CCDFrame f = ReadoutPicture(1, 1, 64, 32, true, false);
    EXPECT_TRUE(f.holdsPicture());
    EXPECT_TRUE(onAt299);
    EXPECT_FALSE(partner->breakOn);
    // Switched on once and off once, with no repeated writes while the wait goes on.
    EXPECT_EQ(partner->breakWrites, 2);
    EXPECT_NEAR(double(partner->breakTime.tenThousandths - start) / 10000.0, 292.0, 0.01);
}

// A partner that has gone away is dropped (role cleared) and the picture is
// still read out, the shutter closed before the readout. The user is told
// where he looks: the camera window's notes when it is open, else the trace,
// also outside trace mode.
TEST_F(CameraReadout, APartnerThatHasGoneIsDroppedAndThePictureStillReadOut)
{
    // Trace mode is off so that the message must reach the trace file without it.
    traceState().TraceMode = false;
    for (const bool cameraWindow : {false, true}) {
        SCOPED_TRACE(cameraWindow);
        g_calls.clear();
        std::vector<std::string> notes;
        if (cameraWindow)
            acquisitionState().showCameraNote = [&notes](const std::string& n) { notes.push_back(n); };
        auto partner = std::make_shared<RecordingPartner>();
        acquisitionState().objGuiderPartner = partner;
        settings().GClientRole = "Exposer";
        acquisitionState().IntTime = 10;
        // The partner fails in the middle of the exposure, so the next break write throws while
        // the shutter is open.
        after(1000, [&] { partner->gone = true; });
        const CCDFrame f = ReadoutPicture(1, 1, 64, 32, true, false);
        EXPECT_TRUE(f.holdsPicture());
        EXPECT_EQ(g_calls, (std::vector<std::string>{"ClearChip(1)", "OpenShutter", "CloseShutter",
                                                     "kaf_readout(0)", "GetWaitCycle"}));
        EXPECT_EQ(settings().GClientRole, "");
        EXPECT_FALSE(acquisitionState().objGuiderPartner);
        const std::string said = "Der Nachführpartner ist nicht erreichbar";
        if (cameraWindow) {
            ASSERT_EQ(notes.size(), 1u);
            EXPECT_NE(notes[0].find(said), std::string::npos);
        } else {
            EXPECT_NE(readFile(currentTraceFilePath()).find(said), std::string::npos);
        }
        // The callback holds a reference to this round's notes, so it is removed before they go.
        acquisitionState().showCameraNote = nullptr;
        expectRestored();
    }
}

TEST_F(CameraReadout, MissingLibraryGivesAnInvalidFrameAndDemoModeWhenTheCameraIsFirstNeeded)
{
    auto& l = talvoLink();
    // An empty pointer forces the binding by name, which then fails on the path below. The error
    // number ends up in ValidMarker[0].
    l.USB_ClearChip = nullptr;
    l.libraryPath = "/nonexistent/libtalvo.so";
    const CCDFrame f = ReadoutPicture(1, 1, 64, 32, true, false);
    EXPECT_EQ(f.ValidMarker[0], 53);
    expectRestored();

    // The expected message box has to be announced before the call that shows it.
    services.ui().expectMsgBoxContaining("/nonexistent/libtalvo.so", MsgResult::Ok);
    EXPECT_FALSE(CameraLibraryOrDemo("frmCamOption.Form_Load"));
    EXPECT_TRUE(mainWindowLink().mnuDemoChecked);
}

TEST_F(CameraReadout, GridWithoutDemoPicture)
{
    setDemo(true);
    const CCDFrame f = ReadoutPicture(1, 1, 100, 80, true, false);
    ASSERT_TRUE(f.holdsPicture());
    // In demo mode the camera library is not touched, not even for the clear.
    EXPECT_TRUE(g_calls.empty());
    // Grid rows, among them the first and the last, carry 819 times their row number. Grid columns
    // take the value of the row they cross, so at row 5 they read 4095, while a point off the grid
    // stays 0.
    for (int y : {0, 16, 64, 79})
        EXPECT_FLOAT_EQ(f.pixel(50, y), 819.0f * y);
    for (int x : {0, 96, 99})
        EXPECT_FLOAT_EQ(f.pixel(x, 5), 819.0f * 5);
    EXPECT_FLOAT_EQ(f.pixel(50, 5), 0.0f);
    // No camera transfer: the wall-clock time of the sequence minus the exposure (1 s clear).
    EXPECT_NEAR(f.EXPTRANS, 1.0, 0.05);
}

TEST_F(CameraReadout, DemoPictureBinnedIsTheMeanOfItsBlocks)
{
    setDemo(true);
    cameraTables().Binning = 1;
    CCDFrame& demo = frameGlobals().objCCDDemoFrame;
    demo.resizePicture(8, 6);
    float* p = demo.mutablePixels();
    // Each pixel holds its own index in a picture 8 wide, so (x, y) reads 8 * y + x.
    for (int i = 0; i < 48; ++i)
        p[i] = float(i);
    demo.markValid();
    const CCDFrame f = ReadoutPicture(3, 2, 4, 3, true, false); // origin does not shift the source
    ASSERT_TRUE(f.holdsPicture());
    EXPECT_FLOAT_EQ(f.pixel(0, 0), (0 + 1 + 8 + 9) / 4.0f);
    // Picture pixel (1, 1) covers source columns 2 and 3 on rows 2 and 3: 8 * 2 + 2 = 18 up to 8 *
    // 3 + 3 = 27, mean 22.5.
    EXPECT_FLOAT_EQ(f.pixel(1, 1), (18 + 19 + 26 + 27) / 4.0f);

    // Five binned pixels need 10 source columns and the demo picture has 8, so no picture is made;
    // the height of 3 would just fit its 6 rows.
    const CCDFrame tooBig = ReadoutPicture(1, 1, 5, 3, true, false);
    EXPECT_EQ(tooBig.ValidMarker[0], 9);
}

} // namespace
} // namespace kov::test
