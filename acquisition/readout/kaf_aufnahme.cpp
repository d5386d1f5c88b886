// The exposure and readout sequence of one picture: clear the chip, open the
// shutter (not for darks), wait out the exposure with a countdown that the
// user and outside programs can stop, pause a linked guiding partner, close
// the shutter, read the window (or simulate it in demo mode), turn it into
// the picture's orientation and mark the frame valid.
//
// Every way out leaves the camera and the program as they were before: the
// shutter closed, the partner's break cleared and the camera poll running
// again, also when a library call or the readout fails. A guiding partner
// that has gone away is dropped and the picture is still read out.
#include <cmath>
#include <string>

#include "acquisition/readout/acquisition_state.h"
#include "acquisition/readout/readout.h"
#include "acquisition/talvolink/talvo_link.h"
#include "core/camtable/camtable.h"
#include "core/entry/trace.h"
#include "core/guideset/main_caption.h"
#include "core/numtext/numtext.h"
#include "core/paths/event_sound.h"
#include "core/paths/pic_windows.h"
#include "core/settings/settings.h"
#include "core/waits/common_state.h"
#include "core/waits/perf_time.h"
#include "core/waits/wait.h"
#include "display/model/main_link.h"
#include "frame/ops/frame_ops.h"
#include "frame/record/frame_globals.h"
#include "platform/error.h"
#include "platform/event_pump.h"
#include "platform/services.h"
#include "platform/timer.h"

namespace kov {
namespace {

void status(const std::string& text)
{
    if (auto* bar = commonState().sbStatusBar)
        bar->setPanelText(1, text);
}

bool isExposer()
{
    return settings().GClientRole == "Exposer";
}

// The partner has gone (or refuses): the exposure goes on without it.
void dropPartner(const std::string& why)
{
    endGuiderLink("Der Nachführpartner ist nicht erreichbar, die Verbindung ist getrennt; "
                  "es wird ohne Nachführung weiter belichtet (" +
                  why + ")");
}

// One step of the exposer on its partner, only while it is the exposer.
template <typename F> void toPartner(F step)
{
    if (!isExposer())
        return;
    auto partner = acquisitionState().objGuiderPartner;
    if (!partner) {
        dropPartner("kein Partnerobjekt");
        return;
    }
    try {
        step(*partner);
    } catch (const KovError& e) {
        dropPartner(e.description());
    }
}

void clearPartnerBreak()
{
    toPartner([](GuidingPartner& p) { p.setGClientBreak(false); });
}

// What is still to be undone when the sequence leaves early. The normal road
// undoes each step itself (and lets its errors through); this only cleans up
// behind an error, and a cleanup step that fails in turn is written to the
// trace log and passed over so the others still run.
class ExposureCleanup {
public:
    ExposureCleanup() = default;
    ExposureCleanup(const ExposureCleanup&) = delete;
    ExposureCleanup& operator=(const ExposureCleanup&) = delete;
    ~ExposureCleanup()
    {
        if (closeShutter)
            attempt([] { talvo::USB_CloseShutter(); });
        if (clearBreak)
            attempt([] { clearPartnerBreak(); });
        if (restorePoll) {
            if (auto* t = acquisitionState().CamTimer1)
                t->setEnabled(pollWasOn);
        }
        if (restoreClock)
            setStatusClockEnabled(true);
    }
    bool closeShutter = false;
    bool clearBreak = false;
    bool restorePoll = false;
    bool restoreClock = false;
    bool pollWasOn = false;

private:
    template <typename F> static void attempt(F f) noexcept
    {
        try {
            f();
        } catch (const std::exception& e) {
            try {
                writeTraceFile(std::string("KafAufnahme: ") + e.what());
            } catch (const std::exception&) {
                // Clean-up steps run on every way out and may not throw; the
                // trace is their only report.
            }
        }
    }
};

} // namespace

void endGuiderLink(const std::string& note)
{
    acquisitionState().objGuiderPartner.reset();
    settings().GClientRole.clear();
    SetMainCaption();
    // The user reads it in the morning where he looks: the camera window's
    // notes and the trace, with the time, whatever the trace mode.
    if (const auto& show = acquisitionState().showCameraNote)
        show(note);
    else
        writeTraceFile(note, true);
}

double secondsSinceMidnight()
{
    const WallTime t = clock().localTime();
    return t.hour * 3600.0 + t.minute * 60.0 + t.second + t.millisecond / 1000.0;
}

ReadoutParams makeReadoutParams(const BinningInfo& b, const KameraInfo& c, int16_t iX0, int16_t iY0,
                                int32_t width, int32_t height)
{
    const int32_t x = c.MirrorX ? b.Width - iX0 - width : iX0;
    const int32_t y = c.MirrorY ? b.Height - iY0 - height : iY0;
    ReadoutParams p{};
    p.binX = static_cast<uint8_t>(b.BinX);
    p.binY = static_cast<uint8_t>(b.BinY);
    p.startPixel = b.OffX + x + 1;
    p.numPixels = width;
    p.startLine = b.OffY + y + 1;
    p.numLines = height;
    return p;
}

void fillDemoPicture(CCDFrame& frame, const CCDFrame& demo, int binX, int binY)
{
    const int32_t w = frame.Width;
    const int32_t h = frame.Height;
    float* out = frame.mutablePixels();
    if (demo.Height > 0) {
        if (binX < 1 || binY < 1 || int64_t(binX) * w > demo.Width || int64_t(binY) * h > demo.Height ||
            !demo.sizeMatchesPixels())
            throw KovError(9, "Index außerhalb des gültigen Bereichs", "KafAufnahme");
        const float* src = demo.pixels();
        const int32_t sw = demo.Width;
        const int32_t n = binX * binY;
        const float scale = n > 1 ? 1.0f / float(n) : 1.0f;
        for (int32_t y = 0; y < h; ++y) {
            float* row = out + size_t(y) * size_t(w);
            for (int32_t x = 0; x < w; ++x)
                row[x] = 0.0f;
            for (int j = 0; j < binY; ++j) {
                const float* srow = src + size_t(y * binY + j) * size_t(sw);
                for (int32_t x = 0; x < w; ++x)
                    for (int i = 0; i < binX; ++i)
                        row[x] += srow[x * binX + i];
            }
            if (n > 1)
                for (int32_t x = 0; x < w; ++x)
                    row[x] *= scale;
        }
        return;
    }
    // The grid: every 16th column and line and the last ones, brighter from top to bottom.
    const float step = float(Int(65535.0 / h));
    for (int32_t y = 0; y < h; ++y) {
        float* row = out + size_t(y) * size_t(w);
        const bool lineOn = y % 16 == 0 || y == h - 1;
        const float v = step * float(y);
        for (int32_t x = 0; x < w; ++x)
            row[x] = (lineOn || x % 16 == 0 || x == w - 1) ? v : 0.0f;
    }
}

void KafAufnahme(CCDFrame& frame, int16_t iX0, int16_t iY0, bool bFullClear)
{
    auto& s = settings();
    auto& a = acquisitionState();
    auto& tables = cameraTables();
    auto& common = commonState();
    const bool demo = mainWindowLink().mnuDemoChecked;
    ExposureCleanup cleanup;

    if (frame.EXPOSURE < s.IntTimeMinimum)
        frame.EXPOSURE = s.IntTimeMinimum;
    const int32_t lMs = CLng(double(frame.EXPOSURE) * 1000.0);

    const BinningInfo& bin = tables.bin(tables.AktTyp, tables.Binning);
    const KameraInfo& cam = tables.cam(tables.AktTyp);
    a.KafReadout = makeReadoutParams(bin, cam, iX0, iY0, frame.Width, frame.Height);

    status("Bildspeicher löschen ...");
    if (auto* form = common.objMsgForm) {
        form->setLblMsgTime("");
        form->setLblMsg("Bildspeicher löschen!");
        form->setLblEvent("");
    }
    if (demo)
        WaitTicks(1000);
    else
        talvo::USB_ClearChip(bFullClear ? 1 : 0);

    eventPump().processEvents();
    if (auto* form = common.objMsgForm) {
        const std::string stop = form->lblEvent();
        if (!stop.empty()) {
            status(stop);
            throw KovError(err::UserAbort, stop, "KafAufnahme");
        }
    }

    status("Integration läuft ...");
    if (!demo) {
        // From here every way out closes the shutter (a dark's stays closed anyway).
        cleanup.closeShutter = true;
        if (!a.NoShutterAc)
            talvo::USB_OpenShutter();
    }

    const double t0 = secondsSinceMidnight();
    const PerfSeconds tEnd{GetPerfTime().tenThousandths + int64_t(lMs) * 10};

    if (a.GClientGuideTime < 4)
        a.GClientGuideTime = 4;
    if (isExposer()) {
        cleanup.clearBreak = true;
        if (bFullClear && lMs >= a.GClientGuideTime * 1000.0) {
            const int64_t guide = std::llround(a.GClientGuideTime * 10000.0);
            toPartner([&](GuidingPartner& p) {
                p.setGClientBreakTime(PerfSeconds{tEnd.tenThousandths - guide});
                p.setGClientBreak(true);
            });
        }
    }

    if (!WaitCountdown(lMs, false, "Integration")) {
        std::string stop = common.objMsgForm ? common.objMsgForm->lblEvent() : std::string();
        if (stop.empty())
            stop = kExposureAborted; // without a progress window only Escape stops a wait
        if (stop.find("abgebrochen") != std::string::npos) {
            clearPartnerBreak();
            cleanup.clearBreak = false;
            if (!demo)
                talvo::USB_CloseShutter();
            cleanup.closeShutter = false;
            throw KovError(err::UserAbort, stop, "KafAufnahme");
        }
        if (stop.find("beendet") != std::string::npos) {
            double t = secondsSinceMidnight() - t0;
            if (t < 0)
                t += 86400.0;
            frame.EXPOSURE = float(t);
        }
    }

    clearPartnerBreak();
    cleanup.clearBreak = false;
    if (lMs >= 2000)
        PlayEventSound("Int_start");
    if (!demo)
        talvo::USB_CloseShutter();
    cleanup.closeShutter = false;

    if (auto* form = common.objMsgForm) {
        form->setLblMsgTime("");
        form->setLblMsg("Bild wird ausgelesen!");
    }

    // No temperature request may reach the camera while pixel data flows.
    if (auto* poll = a.CamTimer1) {
        cleanup.pollWasOn = poll->enabled();
        cleanup.restorePoll = true;
        poll->setEnabled(false);
    }
    // The status bar's clock and free memory stand for the readout only: through
    // a long exposure or a whole series they go on.
    setStatusClockEnabled(false);
    cleanup.restoreClock = true;

    status("Auslesen der Bilddaten ...");
    // A window whose end lies before its start has no pixels to read.
    if (frame.Width <= 0 || frame.Height <= 0)
        throw KovError(9, "Index außerhalb des gültigen Bereichs", "KafAufnahme");
    frame.resizePicture(frame.Width, frame.Height);
    int32_t readMs = 0;
    double waitCycles = 0;
    if (demo) {
        fillDemoPicture(frame, frameGlobals().objCCDDemoFrame, bin.BinX, bin.BinY);
    } else {
        readMs = talvo::kaf_readout(a.KafReadout, frame.mutablePixels(), 0);
        // A transfer that failed or timed out leaves pixels that were never
        // sent: that is no picture, whatever arrived before.
        if (readMs < 0)
            throw KovError(err::ReadoutFailed, "Bild konnte nicht ausgelesen werden! Status:" + CStr(readMs),
                           "KafAufnahme");
        talvo::USB_GetWaitCycle(waitCycles);
    }
    frame.EXPTRANS = float(readMs / 1000.0);

    if (auto* form = common.objMsgForm) {
        const std::string stop = form->lblEvent();
        if (!stop.empty())
            status(stop);
    }
    if (cleanup.restorePoll) {
        a.CamTimer1->setEnabled(cleanup.pollWasOn);
        cleanup.restorePoll = false;
    }
    setStatusClockEnabled(true);
    cleanup.restoreClock = false;

    writeTraceFile("Parameter:StartLine = " + CStr(a.KafReadout.startLine));
    writeTraceFile("Parameter:StartPixel = " + CStr(a.KafReadout.startPixel));

    status("Bildaufbereitung ...");
    if (cam.MirrorX && cam.MirrorY)
        CCDFlipOperation(frame, 2);
    else if (cam.MirrorX)
        CCDFlipOperation(frame, 1);
    else if (cam.MirrorY)
        CCDFlipOperation(frame, 0);

    frame.markValid();

    std::string done = "Fertig!";
    if (waitCycles > 0)
        done += " (WaitCycles:" + CStrDouble(waitCycles) + ")";
    status(done);
}

} // namespace kov
