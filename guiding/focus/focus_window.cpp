/*
 * Runs the focusing window: it reads live sub-frames around the focus centre, or reloads stored
 * ones from a ring of files, then measures, shows and optionally follows the star. The buttons
 * call GetFocus, which blocks and repeats onePass until FocRunning or the continuous flag goes
 * false; clicks arriving meanwhile are delivered by the event pump. FocFrame is the shared state:
 * a pass fills it, and the profiles, cross and centre moves read or adjust it. Live pictures need
 * the window to be the active picture window, which Form_Activate arranges. A close asked during a
 * loop waits for its end.
 */
#include "guiding/focus/focus_window.h"

#include <filesystem>
#include <system_error>

#include "acquisition/camaccess/camera_access.h"
#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/cam_window_state.h"
#include "acquisition/readout/acquisition_state.h"
#include "acquisition/readout/readout.h"
#include "core/camtable/camtable.h"
#include "core/entry/error_box.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "core/waits/input_checks.h"
#include "core/waits/wait.h"
#include "display/model/display_panel.h"
#include "display/model/main_link.h"
#include "display/render/render.h"
#include "frame/io/picture_files.h"
#include "frame/math/frame_math.h"
#include "frame/simstars/sim_stars.h"
#include "frame/stats/frame_stats.h"
#include "platform/error.h"
#include "platform/event_pump.h"
#include "platform/key_state.h"
#include "platform/services.h"
#include "platform/timer.h"
#include "platform/ui_port.h"
#include "telescope/command/scope_commands.h"

namespace kov {

namespace {

// A non-owning pointer: the window enters itself on loading and takes itself out on unloading or
// destruction.
struct FocusWindowSlot {
    FocusWindow* window = nullptr;
};

bool fileExists(const std::string& path)
{
    // The error code keeps the test from throwing on a file system error; a path that cannot be
    // examined counts as missing.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// Passes the focus window's wishes on to the camera window's code. Without an open camera window a
// new focus frame is simply not drawn, and the binning comes from the camera tables.
class CamAccessFocus : public FocusCamera {
public:
    void setFocusCenter(int32_t x, int32_t y) override { camaccess::setFocusCenter(false, x, y, false); }
    void NewFocusFrame() override
    {
        if (CamWindow* w = camaccess::openWindow()) {
            w->preview.NewFocusFrame();
            if (w->changed)
                w->changed();
        }
    }
    void setBinningValue() override { camaccess::setBinningValue(); }
    int selectedBinning() override
    {
        CamWindow* w = camaccess::openWindow();
        return w ? w->cboBinningIndex : cameraTables().Binning;
    }
};

} // namespace

FocusCamera& cameraWindowFocus()
{
    // One shared object, built on first use, so the returned reference stays valid after the call.
    static CamAccessFocus access;
    return access;
}

FocusWindow* openFocusWindow()
{
    return program().get<FocusWindowSlot>().window;
}

void setOpenFocusWindow(FocusWindow* window)
{
    program().get<FocusWindowSlot>().window = window;
}

std::string focusRingDir()
{
    return programDir() + "/focus";
}

std::string focusFilePath(int n)
{
    // n counts from 1 to kRingSize; 3 gives tmpfoc3.fit in the ring directory.
    return focusRingDir() + "/tmpfoc" + std::to_string(n) + ".fit";
}

FocusWindow::FocusWindow() = default;

FocusWindow::~FocusWindow()
{
    // Covers a window destroyed without unloading. Each pointer is cleared only while it still
    // points here, so another window that has taken the place keeps it.
    if (openFocusWindow() == this)
        setOpenFocusWindow(nullptr);
    if (mainWindowLink().ActivePicForm == this)
        mainWindowLink().ActivePicForm = nullptr;
}

void FocusWindow::notify()
{
    if (changed)
        changed();
}

bool FocusWindow::demo() const
{
    return mainWindowLink().mnuDemoChecked;
}

TimerSeam& FocusWindow::Timer_Repeat()
{
    // The timer is made on first use. Code that only wants to stop it tests repeat_ instead of
    // calling this, which would create one for nothing.
    if (!repeat_) {
        repeat_ = makeTimer("Timer_Repeat");
        repeat_->setHandler([this] { Timer_Repeat_Timer(); });
    }
    return *repeat_;
}

// ---- lifecycle ----------------------------------------------------------------------

void FocusWindow::Form_Load()
{
    const Settings& s = settings();
    // Entered before anything else, so that code called by the steps below can already find the
    // window.
    setOpenFocusWindow(this);
    if (auto& check = mainLink().window.setMenuChecked)
        check("mnuFocus", true);
    cboAusschnitt = CStr(s.FocSize);
    // Ticking a box runs its click action; the boxes start unticked.
    if (s.AllwaysBinning0)
        chkAllwaysBinning0_Click(true);
    if (s.FollowStar)
        chkFokusGuide_Click(true);
    if (s.AutoClipping)
        chkAutoClipping_Click(true);
    if (restorePosition)
        restorePosition();
    // Also deletes ring files left by an earlier session, so browsing cannot show an old star.
    cmdReset_Click();
    FocDemoValue = 3.4f;
    FocStarX = FocStarY = 0;
    setGrafLines(0, false);
    cboLinienArt_Change();
    loaded_ = true;
    notify();
}

void FocusWindow::activate()
{
    if (activateWindow)
        activateWindow();
    Form_Activate();
}

void FocusWindow::Form_Activate()
{
    Settings& s = settings();
    // The binning is set before the window refreshes its frame further down, so the sub-frame is
    // laid out for the binning in use.
    if (s.AllwaysBinning0) {
        cameraTables().Binning = 0;
        if (camera)
            camera->setBinningValue();
    }
    // liveOrStoredPicture refuses live pictures unless this window is the active one, so this must
    // happen before a loop can start.
    mainWindowLink().ActivePicForm = this;
    if (fillIntegration)
        fillIntegration();
    setCols();
    txtBIAS = CStrSingle(FocOffset);
    cboIntegration = CStrSingle(s.IntTimeFocus);
    // The exposure time is shared program state; activation puts the focusing time back in force.
    acquisitionState().IntTime = s.IntTimeFocus;
    // Recomputes the profile span, as the current camera and its resolution may differ from the
    // last time.
    hscAmp_Scroll();
    cboAusschnitt_Change();
    notify();
}

bool FocusWindow::Form_Unload()
{
    // A loop still inside its pass (also one already asked to stop, or a single
    // picture): it ends there and the window closes then.
    if (cmdStartStopBold || looping()) {
        // Only asks: the loop sees the flag after its pass, and closeIfAsked then calls
        // closeWindow. Returning false keeps the window alive while the loop's functions still use
        // it.
        FocRunning = false;
        FocUnloadPending = true;
        return false;
    }
    // Stops the arrow repeat and a focuser still moving; with the window gone no button release
    // could do it.
    mouseLost();
    if (repeat_)
        repeat_->setInterval(0);
    cmdReset_Click();
    if (auto& check = mainLink().window.setMenuChecked)
        check("mnuFocus", false);
    if (openFocusWindow() == this)
        setOpenFocusWindow(nullptr);
    // The panel and the protocol must not reach a window that is gone.
    if (mainWindowLink().ActivePicForm == this)
        ActivateOtherPicWindow(Caption);
    loaded_ = false;
    return true;
}

void FocusWindow::Form_Resize(double outerWidthTwips)
{
    // Below one twip nothing was changed, so the cross keeps its old place too.
    if (focus::resizeFocusImage(Image1, lineFokus, outerWidthTwips))
        setMaxCross();
    notify();
}

// ---- the loop -----------------------------------------------------------------------------

void FocusWindow::cmdStartStop_Click()
{
    // A second click arrives while the first call still sits in GetFocus. It turns the button off
    // and clears FocRunning; the first call then returns and tidies up.
    cmdStartStopBold = !cmdStartStopBold;
    notify();
    if (cmdStartStopBold) {
        bool continuous = true;
        GetFocus(continuous, 0);
        cmdStartStopBold = false;
        notify();
        closeIfAsked();
    } else {
        FocRunning = false;
    }
}

// A second loop started from the events of a running one would expose while
// the first one waits; the buttons that start one are refused meanwhile.
void FocusWindow::cmdSingleStep_Click()
{
    if (looping())
        return;
    bool continuous = false;
    GetFocus(continuous, 0);
    closeIfAsked();
}

void FocusWindow::closeIfAsked()
{
    // With loops nested, only the outermost one may close the window. The request is cleared first
    // so that it is carried out once.
    if (!FocUnloadPending || looping())
        return;
    FocUnloadPending = false;
    if (closeWindow)
        closeWindow();
}

void FocusWindow::cmdBildDec_Click()
{
    if (looping())
        return;
    // Steps back through the ring and wraps: from 1, and also from the 0 left by a reset, it goes
    // to kRingSize. A number above 0 makes GetFocus load that file instead of exposing.
    FocPicNum = static_cast<int16_t>(FocPicNum - 1 < 1 ? kRingSize : FocPicNum - 1);
    txtPicNum = CStr(FocPicNum);
    notify();
    bool continuous = false;
    GetFocus(continuous, FocPicNum);
    closeIfAsked();
}

void FocusWindow::cmdBildInc_Click()
{
    if (looping())
        return;
    FocPicNum = static_cast<int16_t>(FocPicNum + 1 > kRingSize ? 1 : FocPicNum + 1);
    txtPicNum = CStr(FocPicNum);
    notify();
    bool continuous = false;
    GetFocus(continuous, FocPicNum);
    closeIfAsked();
}

void FocusWindow::cmdReset_Click()
{
    lblFF = lblFM = "0";
    // With the best peak at 0 any positive peak becomes the new best, and with the counter at 0
    // the next live picture goes into file 1.
    FocBestPeak = 0;
    FocPicNum = FocPicCounter = 0;
    for (int n = 1; n <= kRingSize; ++n) {
        const std::string path = focusFilePath(n);
        std::error_code ec;
        // remove also returns false without an error when the file has vanished meanwhile; only a
        // real error is traced.
        if (fileExists(path) && !std::filesystem::remove(path, ec) && ec)
            traceIgnoredError("cmdReset_Click", path + ": " + ec.message());
    }
    txtPicNum = "1";
    setGrafLines(0, true);
    notify();
}

void FocusWindow::GetFocus(bool& bContinuous, int16_t nPicNum)
{
    // looping() relies on this count. The guard's destructor lowers it again even when a pass
    // throws, otherwise the window would refuse to close afterwards.
    ++inLoop_;
    struct Leave {
        int& n;
        ~Leave() { --n; }
    } leave{inLoop_};
    FocRunning = true;
    acquisitionState().NoShutterAc = false;
    // FocRunning goes false through the stop button, a close request or a missing picture. The
    // continuous flag is a reference because Escape inside the pass clears it, which makes that
    // pass the last.
    while (FocRunning) {
        onePass(bContinuous, nPicNum);
        if (!FocRunning)
            break;
        if (!bContinuous)
            FocRunning = false;
    }
    notify();
}

bool FocusWindow::liveOrStoredPicture(int16_t nPicNum, const focus::Span& sx, const focus::Span& sy)
{
    // Number 0 means a live picture, a higher one a file of the ring. False ends the loop in both
    // cases.
    if (nPicNum < 1) {
        if (mainWindowLink().ActivePicForm != this)
            return false; // another picture window was activated: focusing stops
        FocFrame = ReadoutPicture(static_cast<int16_t>(sx.first), static_cast<int16_t>(sy.first),
                                  static_cast<int16_t>(sx.last), static_cast<int16_t>(sy.last), false, false);
        if (FocFrame.Width == 0)
            return false;
        FocFrame.DisplayRange = 0;
        if (demo()) {
            auto& rnd = simStarRandom();
            FocStarX += rnd.next() * 0.6f - 0.3f;
            FocStarY += rnd.next() * 0.6f - 0.3f;
            // The demo star wanders a little with each picture but stays 3 pixels inside the
            // sub-frame: with a size of 100 its offset from the middle stays within -47 to 47.
            const float half = settings().FocSize / 2.0f;
            for (float* p : {&FocStarX, &FocStarY}) {
                if (*p + 3 > half)
                    *p = half - 3;
                if (*p - 3 < -half)
                    *p = -half + 3;
            }
            makeFocusStar(FocFrame, FocStarX, FocStarY, FocDemoValue);
            WaitCountdown(500, false, "");
        }
        // After kRingSize the count starts again at 1, so the newest picture overwrites the oldest
        // file.
        FocPicCounter = static_cast<int16_t>(FocPicCounter + 1 > kRingSize ? 1 : FocPicCounter + 1);
        FocPicNum = FocPicCounter;
        txtPicNum = CStr(FocPicNum);
        std::error_code ec;
        std::filesystem::create_directories(focusRingDir(), ec);
        SaveCCDFrame(FocFrame, focusFilePath(FocPicNum));
        return true;
    }
    const std::string path = focusFilePath(nPicNum);
    // A place in the ring not filled yet: FocFrame keeps the picture shown before.
    if (!fileExists(path))
        return false;
    FocFrame = LoadCCDFrame(path, 1);
    return true;
}

void FocusWindow::onePass(bool& bContinuous, int16_t nPicNum)
{
    const Settings& s = settings();
    const auto& st = camWindowState();
    // Worked out anew for every pass, so a centre moved by the arrows or by following the star
    // counts from the next exposure.
    const focus::Span sx = focus::subFrameAxis(st.FocusX, s.FocSize, st.AktMaxX);
    const focus::Span sy = focus::subFrameAxis(st.FocusY, s.FocSize, st.AktMaxY);
    if (!liveOrStoredPicture(nPicNum, sx, sy)) {
        FocRunning = false;
        return;
    }
    try {
        if (chkAutoClipping) {
            // Taken before the subtraction below, while MinPix still describes the raw picture.
            FocOffset = FocFrame.MinPix;
            txtBIAS = CStrSingle(FocOffset);
        } else {
            FocOffset = static_cast<float>(NumberOrZero(txtBIAS));
        }
        substarctBIAS(FocFrame, FocOffset);
        // The subtraction changed the pixels, so the extremes must be found again before the peak
        // and the centroid use them.
        setMaxMin(FocFrame);
        // The offset is added back so the number shown does not depend on it: a raw peak of 5100
        // with offset 100 leaves 5000 and still reads 5100.
        float peak = FocFrame.MaxPix + FocOffset;
        if (FocFrame.PicType != pictype::Normalized)
            peak = static_cast<float>(RoundEven(peak));
        lblFF = CStrSingle(peak);
        // Only live pictures add a bar; leafing through the ring must not lengthen the chart.
        if (nPicNum == 0)
            setGrafLines(peak, false);
        if (peak > FocBestPeak) {
            FocBestPeak = peak;
            lblFM = CStrSingle(peak);
        }
        // The centroid in the 7 x 7 pixels around the brightest one (the measure counts from 1).
        const int32_t mx = FocFrame.MaxX + 1, my = FocFrame.MaxY + 1;
        // A brightest pixel in column 50 is 51 counted from 1, so the box spans columns 48 to 54.
        SetFourierCenter(FocFrame, static_cast<int16_t>(mx - 3), static_cast<int16_t>(my - 3),
                         static_cast<int16_t>(mx + 3), static_cast<int16_t>(my + 3));
        if (FocFrame.holdsPicture()) {
            if (auto& refresh = mainWindowLink().RefreshValues) {
                refresh(this);
                // The panel's boxes decide the display (locked values included).
                displayPanel().getValues(FocFrame.Min, FocFrame.Max, FocFrame.Log);
            }
            if (surface)
                RePaintPic(FocFrame, *surface, false, false);
            StatusBar2 = "MaxWert: X=" + CStr(FocFrame.MaxX) + " Y=" + CStr(FocFrame.MaxY) +
                         " V=" + CStrSingle(FocFrame.MaxPix) +
                         " Schwerpunkt X=" + CStrDouble(Round(FocFrame.CenterX, 3)) +
                         " Y=" + CStrDouble(Round(FocFrame.CenterY, 3));
            BrightnessGraph();
            if (keyState().escapePressed())
                bContinuous = false;
            if (settings().FollowStar) {
                // Index 4 means "centre on the star". It comes after painting because it
                // overwrites the centroid with the middle of the sub-frame.
                FocPosiIndex = 4;
                MoveFokusPosi();
            }
        }
        updateScaleTexts();
    } catch (const KovError& e) {
        // The error is reported but FocRunning stays as it is, so a continuous loop goes on with
        // the next picture.
        ShowModuleError("GetFocus", e.description());
    } catch (const std::exception& e) {
        ShowModuleError("GetFocus", e.what());
    }
    notify();
    // Clicks on stop, close or the arrows are delivered here between two pictures.
    eventPump().processEvents();
    // A press delivered just now would be forgotten by the next exposure's
    // wait, which counts only presses made during it.
    if (keyState().escapePressed())
        bContinuous = false;
}

// ---- boxes ------------------------------------------------------------------------------------

void FocusWindow::cboIntegration_LostFocus()
{
    StringControl box(cboIntegration, nullptr);
    // The check may change the text, so the number is read from the box only afterwards.
    CheckComboRange(box, 0, 99999);
    const float t = static_cast<float>(NumberOrZero(cboIntegration));
    // The first value serves the next exposure, the second is what Form_Activate restores later.
    acquisitionState().IntTime = t;
    settings().IntTimeFocus = t;
    notify();
}

void FocusWindow::txtBIAS_LostFocus()
{
    StringControl box(txtBIAS, nullptr);
    CheckTextRange(box, 0, 65535);
    FocOffset = static_cast<float>(NumberOrZero(txtBIAS));
    notify();
}

void FocusWindow::chkAutoClipping_Click(bool ticked)
{
    chkAutoClipping = ticked;
    txtBIASEnabled = !ticked;
    // When ticked, the next pass writes the picture's minimum here. When unticked, passes read
    // this text, so the offset is 0 until the user enters one.
    txtBIAS = "0";
    notify();
}

void FocusWindow::chkAllwaysBinning0_Click(bool ticked)
{
    chkAllwaysBinning0 = ticked;
    settings().AllwaysBinning0 = ticked;
    if (!camera)
        return;
    // A list without a selection may give a negative index; unclamped, -1 would turn into 255 in
    // the byte.
    cameraTables().Binning = static_cast<uint8_t>(ticked ? 0 : std::max(camera->selectedBinning(), 0));
    camera->setBinningValue();
}

void FocusWindow::chkFokusGuide_Click(bool ticked)
{
    chkFokusGuide = ticked;
    settings().FollowStar = ticked;
}

void FocusWindow::cboAusschnitt_Change()
{
    Settings& s = settings();
    bool listed = false;
    // Only the sizes offered are taken; any other text is replaced by the size in force, so
    // FocSize never gets a free number from here.
    for (int size : kSizes)
        listed = listed || cboAusschnitt == CStr(size);
    if (!listed) {
        cboAusschnitt = CStr(s.FocSize);
    } else {
        s.FocSize = static_cast<int16_t>(NumberOrZero(cboAusschnitt));
        if (camera)
            camera->NewFocusFrame();
    }
    notify();
}

// ---- display ----------------------------------------------------------------------------------

void FocusWindow::hscAmp_Scroll()
{
    const KameraInfo* cam = cameraTables().current();
    // Without a current camera the full 16-bit range serves as the resolution.
    FocSpan = focus::focusSpan(hscAmp, kAmpMax, cam ? cam->Resolution : 65535);
    updateScaleTexts();
    notify();
}

void FocusWindow::updateScaleTexts()
{
    txtMinXSacle = CStrSingle(FocFrame.MinPix);
    const std::string upper = CStrSingle(FocFrame.MinPix + FocSpan);
    // A new upper end redraws the profiles on the new scale.
    if (upper != txtMaxXSacle) {
        // Stored before the redraw, so that the same upper end does not redraw again on the next
        // call.
        txtMaxXSacle = upper;
        BrightnessGraph();
    }
}

void FocusWindow::cboLinienArt_Change()
{
    // Entry 0 is a thick line, 1 a thin one and 2 none. The first segment takes the choice and the
    // other three copy it, so all four always match.
    focus::Segment& first = cross.xMax[0];
    first.visible = true;
    if (cboLinienArt == 0)
        first.width = 2;
    else if (cboLinienArt == 1)
        first.width = 1;
    else if (cboLinienArt == 2)
        first.visible = false;
    for (focus::Segment* s : {&cross.yMax[0], &cross.xMax[1], &cross.yMax[1]}) {
        s->visible = first.visible;
        s->width = first.width;
    }
    notify();
}

void FocusWindow::setCols()
{
    const Settings& s = settings();
    XLine = static_cast<uint32_t>(s.XLine);
    YLine = static_cast<uint32_t>(s.YLine);
    GuideFrame = static_cast<uint32_t>(s.GuideFrame);
    notify();
}

void FocusWindow::cmdCols_Click()
{
    if (showCols)
        showCols();
    // The colours are read again after the hook returns, to pick up a change made in it.
    setCols();
}

void FocusWindow::setMaxCross()
{
    focus::setMaxCross(cross, Image1, FocFrame.Width, FocFrame.Height, FocFrame.CenterX, FocFrame.CenterY,
                       cboLinienArt == 2);
}

void FocusWindow::BrightnessGraph()
{
    rowProfile.clear();
    columnProfile.clear();
    // The cross and both profiles follow the same centroid, so they are renewed together. A frame
    // without a picture leaves the profiles empty.
    setMaxCross();
    const int32_t w = FocFrame.Width, h = FocFrame.Height;
    if (h != 0)
        cross.yMax[0].y1 = cross.yMax[0].y2 = focus::rowTwips(Image1, h, FocFrame.CenterY);
    if (w != 0)
        cross.xMax[0].x1 = cross.xMax[0].x2 = focus::columnTwips(Image1, w, FocFrame.CenterX);
    cross.yMax[1].y1 = cross.yMax[0].y1;
    cross.yMax[1].y2 = cross.yMax[0].y2;
    cross.xMax[1].x1 = cross.xMax[0].x1;
    cross.xMax[1].x2 = cross.xMax[0].x2;
    rowProfile = focus::rowProfile(FocFrame, FocFrame.CenterY, FocSpan, Image2);
    columnProfile = focus::columnProfile(FocFrame, FocFrame.CenterX, FocSpan, Image2);
    notify();
}

void FocusWindow::setGrafLines(float value, bool bReset)
{
    FocusHistory.add(value, bReset);
    notify();
}

// ---- focus centre and focuser ------------------------------------------------------------------

void FocusWindow::cmdPicPosi_MouseDown(int Index)
{
    FocPosiIndex = static_cast<int16_t>(Index);
    // The first step comes at once. If the button stays down, the next follow after about 750 and
    // 875 ms and then every 62 ms. Index 4, the centring, does not repeat.
    MoveFokusPosi();
    if (Index >= 0 && Index <= 3)
        Timer_Repeat().setInterval(focus::kRepeatStartMs);
}

void FocusWindow::cmdPicPosi_MouseUp()
{
    Timer_Repeat().setInterval(0);
}

void FocusWindow::Timer_Repeat_Timer()
{
    TimerSeam& t = Timer_Repeat();
    const focus::RepeatStep step = focus::repeatTick(t.interval());
    if (step.move)
        MoveFokusPosi();
    // The move may deliver a button release, which sets the interval to 0; the test for a running
    // timer keeps this line from starting it again.
    if (t.interval() > 0 && step.nextInterval != t.interval())
        t.setInterval(step.nextInterval);
}

void FocusWindow::MoveFokusPosi()
{
    auto& st = camWindowState();
    const Settings& s = settings();
    int32_t x = st.FocusX, y = st.FocusY;
    switch (FocPosiIndex) {
    case 0:
        // The centre goes one way and the centroid the other, because the star itself stands
        // still. The cross is then already right for the next picture, and the star's chip
        // position worked out in case 4 stays the same away from the edges.
        ++y;
        FocFrame.CenterY -= 1;
        break;
    case 1:
        ++x;
        FocFrame.CenterX -= 1;
        break;
    case 2:
        --y;
        FocFrame.CenterY += 1;
        break;
    case 3:
        --x;
        FocFrame.CenterX += 1;
        break;
    case 4: {
        // The star's place on the chip: where the sub-frame really began (it
        // is kept on the chip near an edge) plus the centroid in it.
        const focus::Span sx = focus::subFrameAxis(st.FocusX, s.FocSize, st.AktMaxX);
        const focus::Span sy = focus::subFrameAxis(st.FocusY, s.FocSize, st.AktMaxY);
        // The centroid counts from 0 and the span from 1, so the sum is a chip position from 1.
        // With centre 500 and size 100 the span starts at 450; a centroid at 60 gives 510.
        x = static_cast<int32_t>(RoundEven(FocFrame.CenterX)) + sx.first;
        y = static_cast<int32_t>(RoundEven(FocFrame.CenterY)) + sy.first;
        // The star is expected in the middle of the next sub-frame, so the cross moves there now.
        FocFrame.CenterX = FocFrame.CenterY = s.FocSize / 2;
        break;
    }
    default:
        break;
    }
    try {
        if (camera) {
            camera->setFocusCenter(x, y);
            camera->NewFocusFrame();
        }
    } catch (const KovError& e) {
        ShowModuleError("MoveFokusPosi", e.description());
    }
    setMaxCross();
    notify();
}

void FocusWindow::focuser_MouseDown(FocuserButton button)
{
    const bool fast = button == FocuserButton::FastMinus || button == FocuserButton::FastPlus;
    const bool minus = button == FocuserButton::FastMinus || button == FocuserButton::SlowMinus;
    // Changes the demo star's value by 1 for the fast buttons and 0.1 for the slow ones, so the
    // demo reacts to the focuser too.
    FocDemoValue += (minus ? -1.0f : 1.0f) * (fast ? 1.0f : 0.1f);
    // Set before the commands go out, so that mouseLost sends the stop even if the release never
    // arrives.
    focuserRunning_ = true;
    // The speed goes first, so the movement that the direction starts already has it.
    const ScopeStatus speed = Scope_Focus(fast ? "F" : "S");
    Scope_Focus(minus ? "-" : "+");
    // A telescope whose driver takes no focuser commands: the buttons would do
    // nothing at all, so the first press of this window's life says why.
    if (!speed && speed.error == kLx200NotAllowed && !focuserRefusalShown_) {
        focuserRefusalShown_ = true;
        ui().message(kNoFocuser);
    }
}

void FocusWindow::focuser_MouseUp()
{
    focuserRunning_ = false;
    Scope_Focus("Q");
}

void FocusWindow::mouseLost()
{
    // For a window that loses the mouse without a release: neither the arrow repeat nor the
    // focuser may run on. The stop is sent only when a focuser button was down.
    if (repeat_)
        repeat_->setInterval(0);
    if (focuserRunning_)
        focuser_MouseUp();
}

// ---- picture-window protocol ------------------------------------------------------------------

bool FocusWindow::offers(PicOp op) const
{
    // The display panel's operations that this window supports; anything else is reported as not
    // offered.
    return op == PicOp::getPicValues || op == PicOp::setPicValues || op == PicOp::RefreshPicture;
}

void FocusWindow::getPicValues(PicValues& values)
{
    fillPicValues(FocFrame, values);
}

void FocusWindow::setPicValues(const PicValues& values)
{
    storePicValues(FocFrame, values);
}

void FocusWindow::RefreshPicture(bool bPrint)
{
    if (surface)
        RePaintPic(FocFrame, *surface, false, false);
    // The picture is repainted in any case; a wish to print is answered with a message only.
    if (bPrint)
        ui().message("Es macht keinen Sinn das Fokusbild zu drucken. Aktivieren sie ein Fenster mit einem "
                     "geladenen Bild");
}

} // namespace kov
