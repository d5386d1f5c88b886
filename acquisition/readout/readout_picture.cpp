// ReadoutPicture: one camera picture into a new frame for the camera, focus
// and guide windows. It never raises: every failure comes back as a frame
// marked invalid with the error number, and the status bar says why.
#include <new>
#include <string>

#include "acquisition/readout/acquisition_state.h"
#include "acquisition/readout/readout.h"
#include "acquisition/talvolink/talvo_link.h"
#include "core/camtable/camtable.h"
#include "core/entry/error_box.h"
#include "core/entry/trace.h"
#include "core/numtext/numtext.h"
#include "core/paths/pic_windows.h"
#include "core/settings/settings.h"
#include "core/waits/common_state.h"
#include "display/model/main_link.h"
#include "display/model/main_menus.h"
#include "frame/ast/ast_format.h"
#include "frame/header/comment_lines.h"
#include "frame/pixkorr/pixkorr.h"
#include "frame/record/frame_globals.h"
#include "frame/stats/frame_stats.h"
#include "frame/time/set_frame_times.h"
#include "platform/error.h"
#include "telescope/scopeinfo/scope_info.h"

namespace kov {
namespace {

// Works in a fixed order: defaults, header, window size, times, pixels, validity check,
// correction, statistics. A throw at any step leaves the frame half filled, and ReadoutPicture
// then marks it failed.
void fillPicture(CCDFrame& frame, int16_t X1, int16_t Y1, int16_t X2, int16_t Y2, bool bFullClear,
                 bool bNoPixKorr)
{
    auto& s = settings();
    auto& tables = cameraTables();
    const auto& a = acquisitionState();

    // Window to 0-based; a start of 0 counts as 1.
    int32_t x1 = X1 - 1, y1 = Y1 - 1;
    const int32_t x2 = X2 - 1, y2 = Y2 - 1;
    if (x1 < 0)
        x1 = 0;
    if (y1 < 0)
        y1 = 0;

    // This assignment replaces the whole frame, so it must stay ahead of every field and comment
    // set below.
    frame = frameGlobals().objCCDDefaultFrame;
    AddComment(frame, s.Remarks);
    const KameraInfo& cam = tables.cam(tables.AktTyp);
    if (cam.MirrorX || cam.MirrorY) {
        std::string note = "Bild gespiegelt eingelesen in ";
        if (cam.MirrorX)
            note += "X";
        if (cam.MirrorX && cam.MirrorY)
            note += " und ";
        if (cam.MirrorY)
            note += "Y";
        AddComment(frame, note);
    }

    frame.Modified = true;
    frame.KeepZoom = true;
    frame.EXPOSURE = a.IntTime;
    frame.FlipSaveModus = s.FlipSaveModus;
    frame.BytesPerPixel = 4;
    frame.CaptureCode = 1;
    frame.BSCALE = 1.0f;
    frame.BZERO = 32768.0f;
    frame.PicType = pictype::Single;
    frame.CamModel = tables.AktTyp;
    // Both corners belong to the window, hence the + 1: X1 = 1 and X2 = 100 become 0 and 99, width
    // 100. X1 = 0 is raised to 0 after the shift and gives the same width.
    frame.Width = x2 - x1 + 1;
    frame.Height = y2 - y1 + 1;

    const BinningInfo& bin = tables.bin(tables.AktTyp, tables.Binning);
    frame.BINNING = CStr(bin.BinX) + "x" + CStr(bin.BinY);
    frame.XPIXSZ = CLng(double(bin.BinX) * double(cam.PixWidthX));
    frame.YPIXSZ = CLng(double(bin.BinY) * double(cam.PixWidthY));
    // One binned axis is enough: 1x2 gets the flag just as 2x2 does.
    if (bin.BinX != 1 || bin.BinY != 1)
        frame.ExpFlags += 64;

    if (bFullClear)
        SetFrameScopeInfo(frame);

    double t0 = 0;
    // The status clock stands only while the pixels are read (KafAufnahme).
    t0 = secondsSinceMidnight();
    SetFrameTimes(frame);
    KafAufnahme(frame, static_cast<int16_t>(x1), static_cast<int16_t>(y1), bFullClear);

    // A transfer time that is already set is kept. Otherwise it is the elapsed time less the
    // exposure, to two decimals. The clock restarts at midnight: a start at 86395 and an end at 5
    // give -86390, corrected to 10 s, and an exposure of 8 s leaves 2.
    if (frame.EXPTRANS == 0) {
        double t = secondsSinceMidnight() - t0;
        if (t < 0)
            t += 86400.0;
        frame.EXPTRANS = float(Round(t - double(frame.EXPOSURE), 2));
    }

    // Checked before correction and statistics, so neither works on a picture that was not read.
    // The text thrown here ends up on the status bar through fail.
    if (frame.ValidMarker[0] != FrameMarkerA)
        throw KovError(err::ReadoutFailed,
                       "Bild konnte nicht ausgelesen werden! Status:" + CStr(frame.ValidMarker[0]),
                       "ReadoutPicture");

    // The correction takes 1-based starts, so the shift is undone from the clamped values: X1 = 0
    // arrives as 1.
    if (!bNoPixKorr && PixKorrApplies(tables.Binning, bin.Width, bin.Height))
        ApplyReadoutPixKorr(frame, x1 + 1, y1 + 1, tables.Binning);

    frame.DisplayRange = s.CapRange;
    frame.Inv = s.CapInverse;
    frame.ColTable = s.CapColTable;

    // Comes after the pixel correction, so that it works on the corrected pixels.
    setMaxMin(frame);
    SetHeaderFlags(frame);
    SetFourierCenter(frame, 0, 0, 0, 0);
}

// Called from the catch blocks of ReadoutPicture. The throw may have come while the clock was
// stopped for reading, so the clock is started again first.
void fail(CCDFrame& frame, int32_t number, const std::string& description)
{
    setStatusClockEnabled(true);
    if (auto* bar = commonState().sbStatusBar)
        bar->setPanelText(1, description);
    try {
        writeTraceFile(description);
    } catch (const std::exception&) {
        // The failure is on the status bar and in the frame; a trace that
        // cannot be written must not hide it.
    }
    frame.markFailed(number);
}

} // namespace

CCDFrame ReadoutPicture(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2, bool bFullClear, bool bNoPixKorr)
{
    // Declared outside the try block so that the handlers can mark the same frame that is
    // returned.
    CCDFrame frame;
    try {
        fillPicture(frame, X1, Y1, X2, Y2, bFullClear, bNoPixKorr);
    } catch (const KovError& e) {
        fail(frame, e.number(), e.description());
    } catch (const std::bad_alloc&) {
        fail(frame, 7, "Nicht genügend Speicher");
    } catch (const std::exception& e) {
        fail(frame, 5, e.what());
    }
    return frame;
}

// Returns true once the library is loaded with its driver. A missing export does not show here,
// because exports are looked up at their first call. Exceptions other than KovError pass through
// to the caller.
bool CameraLibraryOrDemo(const std::string& procedure)
{
    try {
        loadTalvoLibrary();
        return true;
    } catch (const KovError& e) {
        ShowModuleError(procedure, e.description());
        setDemoMode();
        return false;
    }
}

} // namespace kov
