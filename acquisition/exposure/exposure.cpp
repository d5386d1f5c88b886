/*
 * Takes one picture for the camera window and hands it on to the screen. A start button sets the
 * shared exposure state, locks the window and calls EinzelBild, which checks the corrections,
 * waits for the self-timer, reads the camera out into objCCDTempFrame and applies dark, flat and
 * series combination there. The result then either gets a picture window of its own or replaces
 * the window's objCCDFrame. Callers judge success by whether lastPicture holds a picture, since
 * EinzelBild returns nothing. The sub-frame flag and the combination code must be set before
 * EinzelBild is called, because it reads them from global state.
 */
#include "acquisition/exposure/exposure.h"

#include <memory>

#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/cam_window_state.h"
#include "acquisition/camwindow/mini_hist.h"
#include "acquisition/progress/msg_form.h"
#include "acquisition/readout/acquisition_state.h"
#include "acquisition/readout/readout.h"
#include "core/entry/error_box.h"
#include "core/numtext/numtext.h"
#include "core/paths/event_sound.h"
#include "core/paths/pic_windows.h"
#include "core/settings/settings.h"
#include "core/waits/common_state.h"
#include "core/waits/wait.h"
#include "display/model/histogram.h"
#include "frame/math/math_state.h"
#include "frame/ops/new_picture.h"
#include "frame/record/frame_globals.h"
#include "frame/stats/frame_stats.h"
#include "platform/error.h"
#include "platform/services.h"

namespace kov {

namespace {
// The busy state of a start: menus and buttons locked, progress window for long
// exposures; undone on every way out.
struct StartLock {
    CamWindow& w;
    explicit StartLock(CamWindow& win) : w(win)
    {
        w.MenueVisible(false);
        w.busyPointer = true;
    }
    ~StartLock()
    {
        w.busyPointer = false;
        // A destructor may not throw: the menus come back or the trace says why.
        resumeAfterError("cmdPicStart_Click", [this] { w.MenueVisible(true); });
        commonState().objMsgForm = nullptr;
    }
};

// Copies the default frame so that the other fields have usable values, then clears the marker,
// which makes the copy count as no picture.
CCDFrame invalidFrame()
{
    CCDFrame f = frameGlobals().objCCDDefaultFrame;
    f.ValidMarker = {};
    return f;
}
} // namespace

// The centroid is rounded to three places, so 512.34567 is shown as 512.346; the maximum's
// position and value are printed unrounded.
std::string maxValueLine(const CCDFrame& f)
{
    return "MaxWert: X=" + CStr(f.MaxX) + " Y=" + CStr(f.MaxY) + " V=" + CStrSingle(f.MaxPix) +
           " Schwerpunkt X=" + CStrDouble(Round(f.CenterX, 3)) + " Y=" + CStrDouble(Round(f.CenterY, 3));
}

// False means the start was refused before any exposure. True does not promise a picture: it is
// also returned after an error or a cancelled self-timer.
bool cmdPicStart_Click(CamWindow& w, int16_t index)
{
    auto& st = camWindowState();
    // Two exposures never run on the camera at once: a start from outside
    // (automation) during the waits of a running one is refused.
    if (st.ExposureRunning)
        return false;
    try {
        // Both checks come before the state changes below, so a refusal returns with the menus
        // unlocked and the series settings as they were.
        if (!w.correction.CheckDark() || !w.correction.setAutoKorr())
            return false;
        ExposureRunningScope running;
        auto& acq = acquisitionState();
        // A series run leaves its own values in these globals; without the resets a single picture
        // could be combined with the previous one or taken with the series' shutter setting.
        acq.SerienRest = 0;
        st.Ausschnitt = index == 2;
        mathState().SerienMathOp = kSerienNone;
        acq.NoShutterAc = false;
        if (index == 2)
            w.showCapMsg("Ausschnitt: (" + w.txtX1 + ":" + w.txtY1 + ")-(" + w.txtX2 + ":" + w.txtY2 + ")",
                         false, false);
        // Declared after running and before progress: on an early exit the progress window goes
        // first, then the menus come back, and running ends last.
        StartLock lock(w);
        w.setFormCaption();
        w.preview.setSysprobPosition();
        std::unique_ptr<ScopedMsgForm> progress;
        if (acq.IntTime >= 5.0f)
            progress = std::make_unique<ScopedMsgForm>();
        if (index == 0) {
            w.showCapMsg("Integration Vorschau!", false, false);
            EinzelBild(w, false, true, false);
        } else if (index == 1 || index == 2) {
            w.showCapMsg(std::string("Integration ") + (index == 1 ? "Einzelbild" : "Ausschnitt") + "!",
                         false, false);
            EinzelBild(w, true, true, false);
        }
        // The window is closed before its pointer is cleared and before the display is refreshed,
        // so nothing below reaches a destroyed progress window.
        progress.reset();
        commonState().objMsgForm = nullptr;
        // The line and the focus centre describe the picture just taken, also
        // when it went to its own window.
        const CCDFrame& shown = index == 0 ? w.objCCDFrame : w.lastPicture;
        if ((index == 0 || index == 1) && settings().CenterfromMaxPosi && shown.holdsPicture()) {
            int32_t x = shown.MaxX, y = shown.MaxY;
            w.preview.setFocusCenter(false, x, y, true);
        }
        w.StatusBar1[2] = maxValueLine(shown);
        w.preview.RefreshAusschnitt();
        w.preview.NewFocusFrame();
        return true;
    } catch (const KovError& e) {
        // Errors of the start itself end it without a message.
        traceIgnoredError("cmdPicStart_Click", e.description());
        return true;
    } catch (const std::exception& e) {
        ShowModuleError("cmdPicStart_Click", e.what());
        return true;
    }
}

void EinzelBild(CamWindow& w, bool blnWithDoc, bool blnCorrections, bool blnGuideChip)
{
    auto& st = camWindowState();
    auto& acq = acquisitionState();
    auto& s = settings();
    auto& g = frameGlobals();
    const bool sub = st.Ausschnitt;
    // Coordinates start at 1 and include both ends; the whole chip is 1 to AktMaxX by 1 to
    // AktMaxY.
    int32_t x1 = 1, x2 = st.AktMaxX, y1 = 1, y2 = st.AktMaxY;
    if (sub) {
        const SubFrame sf = subFrameOf(w);
        x1 = sf.x1;
        x2 = sf.x2;
        y1 = sf.y1;
        y2 = sf.y2;
        // A sub-frame goes to its own window even if the caller asked for a preview, so the
        // picture in objCCDFrame stays.
        blnWithDoc = true;
    }
    // Until this exposure gives a picture, the window's last picture is none:
    // a caller never takes an earlier picture for this one's result.
    w.lastPicture = invalidFrame();
    if (blnCorrections && !correctionsFit(w, x1, x2, y1, y2)) {
        // Unlike a failed readout, this exit leaves objCCDFrame alone, so the picture on display
        // survives.
        g.objCCDTempFrame = w.lastPicture;
        return;
    }
    CCDFrame previous;
    // The running result is saved before the exposure because applyCorrections needs it as first
    // operand. For a mean, the third picture enters with weight 1/3 and this one with 2/3.
    if (blnCorrections && mathState().SerienMathOp != kSerienNone)
        previous = w.objCCDFrame;

    // A setting of 0 or 1 means no delay; 10 passes 10000 to the countdown.
    if (s.IntTimer > 1) {
        w.showCapMsg("Zeitauslöser lauft!", false, false);
        try {
            WaitCountdown(static_cast<int32_t>(s.IntTimer) * 1000, true, "Zeitauslöser läuft");
        } catch (const KovError& e) {
            // A stopped self-timer cancels the exposure: the callers see an
            // invalid picture, as after an aborted readout.
            g.objCCDTempFrame = invalidFrame();
            w.objCCDFrame = g.objCCDTempFrame;
            w.lastPicture = g.objCCDTempFrame;
            return;
        }
    }
    if (acq.IntTime > 2.0f)
        PlayEventSound("Int_start");
    // The readout stands outside the try block below, so its exceptions reach the caller, with
    // lastPicture still invalid.
    g.objCCDTempFrame =
        ReadoutPicture(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                       static_cast<int16_t>(y2), true, blnGuideChip);
    // Counted before the result is tested, so an aborted readout raises the counter too; guide
    // chip exposures do not.
    if (!blnGuideChip)
        st.ExpCounter += 1;
    CCDFrame& pic = g.objCCDTempFrame;
    if (!pic.holdsPicture()) {
        // The invalid frame also replaces a running series result, so the next picture finds
        // nothing to combine with and the count restarts at 1.
        w.objCCDFrame = pic;
        w.lastPicture = pic;
        return;
    }
    try {
        if (blnCorrections && !applyCorrections(w, pic, previous, x1, x2, y1, y2)) {
            // applyCorrections has cleared the marker, so lastPicture tells the caller that the
            // picture was discarded.
            w.lastPicture = pic;
            return;
        }
        const float count = mathState().SerienMathCount;
        if (count > 1)
            w.showCapMsg("Bild-Nr." + CStrSingle(count), false, false);
        w.showCapMsg("BildWerte: Min:" + CStrSingle(pic.Min) + " Max:" + CStrSingle(pic.Max) +
                         " T/°C:" + CStrSingle(pic.RELTEMP) + " Trans/s:" + CStrSingle(pic.EXPTRANS),
                     false, false);
        // Copied before the zoom and file name are set below, so lastPicture carries neither of
        // those changes.
        w.lastPicture = pic;
        if (blnWithDoc) {
            pic.ZFaktor = 100;
            pic.FileName = nextNoNameFileName();
            // The callback takes no arguments, so the frame and this name must be in the globals
            // before it is called.
            g.NewPicFileName = std::string(TempFrameName);
            if (auto& show = newPictureLink().showNewPicWindow)
                show();
        } else {
            w.objCCDFrame = pic;
            if (auto& refresh = mainWindowLink().RefreshValues)
                refresh(&w);
            w.objCCDFrame.FileName.clear(); // a preview has no file
            w.RefreshPicture(false);
            w.setFormCaption();
            if (auto* bar = commonState().sbStatusBar)
                bar->setPanelText(1, "Erstelle Histogramm");
            CalcMiniHistogram(w.objCCDFrame, w.handleText());
            PaintMiniHist(w);
            if (auto* bar = commonState().sbStatusBar)
                bar->setPanelText(1, "Fertig!");
        }
        // Runs while either focus coordinate is still 0, so a centre set earlier is kept.
        if ((st.FocusX == 0 || st.FocusY == 0) && !sub) {
            int32_t x = 0, y = 0;
            w.preview.setFocusCenter(true, x, y, true);
        }
    } catch (const KovError& e) {
        // Error 364 is dropped silently. An error after lastPicture was set leaves it valid, so
        // the caller still gets the picture.
        if (e.number() != 364)
            ShowModuleError("EinzelBild", e.description());
    } catch (const std::exception& e) {
        ShowModuleError("EinzelBild", e.what());
    }
}

} // namespace kov
