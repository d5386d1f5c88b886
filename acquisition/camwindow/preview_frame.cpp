/*
 * Maps between points of the preview and picture pixels, and keeps the sub-frame box, the focus
 * cross, the pixel readout and telescope moves to a clicked point. The preview occupies L, T, W, H
 * as set by setGeometry; the picture size comes from camWindowState, and CamWindow's text boxes
 * hold the sub-frame and focus values. Mouse, arrow and text-box handlers change those texts, then
 * RefreshAusschnitt or setFocusCenter derives the lines again and redraw notifies the window.
 * Preview y runs downwards while picture rows run upwards. A preview without a size surfaces as a
 * KovError, which the drawing code catches.
 */
#include "acquisition/camwindow/preview_frame.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/cam_window_state.h"
#include "core/camtable/camtable.h"
#include "core/entry/error_box.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "display/model/main_link.h"
#include "platform/error.h"
#include "platform/services.h"
#include "platform/timer.h"
#include "platform/ui_port.h"
#include "telescope/command/field_move.h"
#include "telescope/command/scope_commands.h"
#include "telescope/command/scope_state.h"
#include "telescope/scopeinfo/scope_info.h"

namespace kov {

namespace {

constexpr int kRepeatStartMs = 500;

// A computed value as a whole number; a value that is no number or does not
// fit (a preview of no size, a picture size of 1) fails like an overflow.
int32_t whole(double v)
{
    // Dividing by a zero width gives infinity or NaN, and both are stopped here before the cast,
    // which would be undefined for them.
    if (!std::isfinite(v) || v < std::numeric_limits<int32_t>::min() ||
        v > std::numeric_limits<int32_t>::max())
        throw KovError(err::Overflow, "Überlauf");
    return static_cast<int32_t>(v);
}

// Int (floor) as a whole number.
int32_t floorInt(double v)
{
    return whole(Int(v));
}

// Nearest whole number, halves to the even neighbour.
int32_t roundInt(double v)
{
    return whole(RoundEven(v));
}

std::string valueText(float v)
{
    return CStrDouble(Round(static_cast<double>(v), 3));
}

} // namespace

PreviewFrame::PreviewFrame(CamWindow& w) : w_(w) {}

PreviewFrame::~PreviewFrame() = default;

void PreviewFrame::redraw()
{
    if (w_.changed)
        w_.changed();
}

void PreviewFrame::setGeometry(double left, double top, double width, double height)
{
    // An unchanged geometry causes no redraw. Otherwise all four values are stored before the two
    // refreshes, because both compute from them.
    if (L == left && T == top && W == width && H == height)
        return;
    L = left;
    T = top;
    W = width;
    H = height;
    RefreshAusschnitt();
    NewFocusFrame();
}

// ---- mappings ----------------------------------------------------------------

int32_t PreviewFrame::columnAt(double X) const
{
    // Columns count from 1. With AktMaxX 1001 and W 500, X = 0 gives round(0.51) = 1, X = 250
    // gives 501 and X = 500 gives 1001.
    const double maxX = camWindowState().AktMaxX;
    return roundInt((maxX - 1) * X / W + 0.51);
}

int32_t PreviewFrame::rowAt(double Y) const
{
    // Rows count from 1 at the lower edge. With AktMaxY 1001 and H 500, Y = 0 gives 1000 + 1 =
    // 1001 and Y = 500 gives 1000 - 999 = 1.
    const double maxY = camWindowState().AktMaxY;
    return whole(maxY - 1 + RoundEven(0.51 - (maxY - 1) * Y / H));
}

// ---- sub-frame box --------------------------------------------------------------

void PreviewFrame::DrawAusschnittLines(double x1, double y1, double x2, double y2, bool withLines)
{
    // The drag rectangle is redrawn from scratch, so the previous one just goes.
    AusschnittBox.Drawn = false;
    AusschnittBox.X1 = x1;
    AusschnittBox.Y1 = y1;
    AusschnittBox.X2 = x2;
    AusschnittBox.Y2 = y2;
    // The four lines mark the settled sub-frame and stay put during a drag, when only
    // AusschnittBox follows the mouse.
    if (withLines) {
        linBl = {x1, y1, x1, y2};
        linBr = {x2, y1, x2, y2};
        linBt = {x1, y1, x2, y1};
        linBb = {x1, y2, x2, y2};
        boxPlaced = true;
    } else {
        AusschnittBox.Drawn = true;
    }
}

void PreviewFrame::RefreshAusschnitt()
{
    try {
        const auto& st = camWindowState();
        const double maxX = st.AktMaxX, maxY = st.AktMaxY;
        const SubFrame sf = subFrameOf(w_);
        // Column 1 sits at the left edge: with AktMaxX 1001 and W 500, x1 = 201 lands 100 to the
        // right of L.
        const double left = L + floorInt((sf.x1 - 1) * W / (maxX - 1));
        const double right = L + floorInt((sf.x2 - 1) * W / (maxX - 1));
        const double top = T - floorInt((sf.y2 - maxY) * H / maxY);
        // One is taken off y1 so that the box takes in the whole of its lowest row; with y1 = 1
        // the quotient is -H and the edge is T + H.
        const double bottom = T - floorInt((sf.y1 - 1 - maxY) * H / maxY);
        DrawAusschnittLines(left, top, right, bottom, true);
    } catch (const KovError& e) {
        traceIgnoredError("RefreshAusschnitt", e.description());
        return; // no picture size or preview yet: the box stays where it was
    }
    redraw();
}

// ---- focus centre ---------------------------------------------------------------

void PreviewFrame::DrawFocusCross(double cx, double cy)
{
    const auto& s = settings();
    const double maxX = camWindowState().AktMaxX;
    // FocSize is in picture pixels: with W 500, AktMaxX 1000 and FocSize 64, half is 16 preview
    // units. With AllwaysBinning0 set it is divided by the current binning, giving 8 at BinX 2.
    double half = W * s.FocSize / (2 * maxX);
    if (s.AllwaysBinning0) {
        const BinningInfo* bin = cameraTables().currentBinning();
        if (!bin || bin->BinX == 0)
            throw KovError(err::Overflow, "Überlauf");
        half /= bin->BinX;
    }
    // Checked before the lines are touched, so a failure leaves the previous cross whole.
    if (!std::isfinite(half))
        throw KovError(err::Overflow, "Überlauf");
    const double left = std::max(cx - half, L);
    const double right = std::min(cx + half, L + W);
    const double top = std::max(cy - half, T);
    const double bottom = std::min(cy + half, T + H);
    linFx = {left, cy, right, cy};
    linFy = {cx, top, cx, bottom};
    linFl = {left, top, left, bottom};
    linFr = {right, top, right, bottom};
    linFt = {left, top, right, top};
    linFb = {left, bottom, right, bottom};
    crossPlaced = true;
}

void PreviewFrame::NewFocusFrame()
{
    try {
        const auto& st = camWindowState();
        const double maxX = st.AktMaxX, maxY = st.AktMaxY;
        if (!IsNumeric(w_.txtFX) || !IsNumeric(w_.txtFY))
            return;
        const double fx = boxValue(w_.txtFX), fy = boxValue(w_.txtFY);
        const double cx = L + floorInt((fx - 1) * W / (maxX - 1));
        const double cy = T - floorInt((fy - maxY) * H / maxY);
        DrawFocusCross(cx, cy);
        FocusCrossX = cx;
        FocusCrossY = cy;
    } catch (const KovError& e) {
        traceIgnoredError("NewFocusFrame", e.description());
        return;
    }
    redraw();
}

// The centre comes from one of three sources: MaxX and MaxY of the held picture, the last popup
// point when x and y are both 0, or the values passed in. x and y also return the result. It is
// kept half a FocSize from the edges, then written to the text boxes and to both the focus and the
// guide position.
void PreviewFrame::setFocusCenter(bool blnFromMaxValue, int32_t& x, int32_t& y, bool bNoMsg)
{
    try {
        auto& st = camWindowState();
        const int32_t half = roundInt(settings().FocSize / 2.0);
        if (blnFromMaxValue) {
            if (!w_.objCCDFrame.holdsPicture())
                return;
            x = w_.objCCDFrame.MaxX;
            y = w_.objCCDFrame.MaxY;
        } else if (x == 0 && y == 0) {
            const double maxX = st.AktMaxX, maxY = st.AktMaxY;
            x = floorInt((maxX - 1) / W * PopupX);
            // Column 100 becomes 96 + 6 = 102. The limits below are applied afterwards and can
            // move it off the grid.
            x = floorInt(x / 8.0) * 8 + 6; // the column goes onto the grid 6, 14, 22, ...
            y = whole((maxY - 1) - Int((maxY - 1) / H * PopupY));
        }
        if (y < half)
            y = half;
        if (x < half)
            x = half;
        if (y > st.AktMaxY - half)
            y = st.AktMaxY - half;
        if (x > st.AktMaxX - half)
            x = st.AktMaxX - half;
        w_.txtFX = CStr(x);
        w_.txtFY = CStr(y);
        st.FocusX = st.GuideX = static_cast<int16_t>(x);
        st.FocusY = st.GuideY = static_cast<int16_t>(y);
        if (!blnFromMaxValue && !bNoMsg)
            w_.showCapMsg("set Focus-Center x=" + CStr(x) + "y=" + CStr(y), false, false);
        NewFocusFrame();
    } catch (const KovError& e) {
        ShowModuleError("setFocusCenter", e.description());
    } catch (const std::exception& e) {
        ShowModuleError("setFocusCenter", e.what());
    }
    redraw();
}

// Copies the typed sub-frame and focus values into the shared state. Nothing is caught here: a
// KovError raised while reading the focus boxes goes to the caller, after the sub-frame fields
// have been written.
void PreviewFrame::setSysprobPosition()
{
    auto& st = camWindowState();
    const SubFrame sf = subFrameOf(w_);
    st.AusschnittX1 = static_cast<int16_t>(sf.x1);
    st.AusschnittY1 = static_cast<int16_t>(sf.y1);
    st.AusschnittX2 = static_cast<int16_t>(sf.x2);
    st.AusschnittY2 = static_cast<int16_t>(sf.y2);
    st.FocusX = st.GuideX = static_cast<int16_t>(boxValue(w_.txtFX));
    st.FocusY = st.GuideY = static_cast<int16_t>(boxValue(w_.txtFY));
}

void PreviewFrame::MoveFokusPosi(bool bNoMsg)
{
    int32_t x = 0, y = 0;
    try {
        x = boxValue(w_.txtFX);
        y = boxValue(w_.txtFY);
    } catch (const KovError& e) {
        ShowModuleError("MoveFokusPosi", e.description());
        return;
    }
    // Up adds to y because rows count from the bottom. The limits are left to setFocusCenter.
    switch (PicPosiIndex) {
    case 0: // "^"
        ++y;
        break;
    case 1: // ">"
        ++x;
        break;
    case 2: // "v"
        --y;
        break;
    case 3: // "<"
        --x;
        break;
    default:
        break;
    }
    setFocusCenter(false, x, y, bNoMsg);
}

// ---- telescope ------------------------------------------------------------------

void PreviewFrame::SlewLX200(bool& blnSync)
{
    try {
        const auto& st = camWindowState();
        const auto& s = settings();
        const double maxX = st.AktMaxX, maxY = st.AktMaxY;
        // Offset of the popup point from the picture centre in pixels: with AktMaxX 1000, W 500
        // and PopupX 375 it is 749 - 500 = 249.
        double dx = floorInt((maxX - 1) / W * PopupX) - maxX / 2;
        double dy = ((maxY - 1) - floorInt((maxY - 1) / H * PopupY)) - maxY / 2;
        // With north up, east lies to the left in an unmirrored picture, so right ascension grows
        // against the columns and the sign turns there. Declination grows with the rows and turns
        // only when mirrored.
        if (!s.MirrorEW)
            dx = -dx;
        if (s.MirrorNS)
            dy = -dy;
        const KameraInfo* cam = cameraTables().current();
        const BinningInfo* bin = cameraTables().currentBinning();
        if (!cam || !bin)
            return;
        // A binned picture pixel covers BinX chip pixels across, so the pixel width is multiplied
        // by the binning to get the distance on the chip.
        dx = cam->PixWidthX * dx / 10000 * bin->BinX;
        dy = cam->PixWidthY * dy / 10000 * bin->BinY;
        const double dDE = AtnDeg(dy, s.BrennweiteEff);
        auto scope = handBox().ScopeObj;
        if (!scope)
            return;
        // Widened for the declination the point lies at; half a day at most.
        const double dRA = raOffsetHours(dx, s.BrennweiteEff, scope->Declination() + dDE);
        bool async = false;
        if (!blnSync) {
            Scope_SlewRelative(dRA, dDE, async);
            return;
        }
        // The telescope is synchronised to the position that was its target before the move.
        auto& ss = scopeState();
        const double ra = ss.ScopeRAHours, de = ss.ScopeDEDeg;
        Scope_SlewRelative(dRA, dDE, async);
        ss.ScopeRAHours = ra;
        ss.ScopeDEDeg = de;
        if (const auto synced = Scope_Sync(false); !synced.value.empty())
            ui().message(synced.value);
    } catch (const KovError& e) {
        traceIgnoredError("moveScope", e.description());
        // no picture size, no preview or no telescope: nothing to move
    }
}

// ---- the main window's popup items -------------------------------------------------

void PreviewFrame::connectPopupItems()
{
    auto& connect = mainLink().window.connectMenuItem;
    if (!connect)
        return;
    // The commands hold this, so disconnectPopupItems must run before the object goes.
    connect("mnuSetFocusCenter", [this] {
        int32_t x = 0, y = 0; // both 0: the point of the click that opened the menu
        setFocusCenter(false, x, y, false);
    });
    connect("mnuSlewLX200", [this] {
        bool sync = false;
        SlewLX200(sync);
    });
    connect("mnuSlewAndSyncLX200", [this] {
        bool sync = true;
        SlewLX200(sync);
    });
}

void PreviewFrame::disconnectPopupItems()
{
    auto& connect = mainLink().window.connectMenuItem;
    if (!connect)
        return;
    // The items lose their command and stay disabled until a camera window
    // gives them one again: never enabled with nothing behind them.
    auto& enable = mainLink().window.setMenuEnabled;
    for (const char* item : {"mnuSetFocusCenter", "mnuSlewLX200", "mnuSlewAndSyncLX200"}) {
        connect(item, [] {});
        if (enable)
            enable(item, false);
    }
}

// ---- mouse ----------------------------------------------------------------------

void PreviewFrame::Image1_MouseDown(int Button, double X, double Y)
{
    if (Button == LeftButton) {
        try {
            // Both conversions come before AusschnittDrag is set: if one throws, no drag has begun
            // and the boxes keep their values.
            const int32_t col = columnAt(X), row = rowAt(Y);
            AusschnittDrag = true;
            DragStartX = X;
            DragStartY = Y;
            w_.txtX1 = w_.txtX2 = CStr(col);
            w_.txtY1 = w_.txtY2 = CStr(row);
        } catch (const KovError& e) {
            traceIgnoredError("Image1_MouseDown", e.description());
            return; // a preview of no size has no points
        }
        redraw();
        return;
    }
    // The point is stored for the menu command that may follow, and is cut to the 16-bit range
    // before the cast.
    PopupX = static_cast<int16_t>(std::clamp(RoundEven(X), -32768.0, 32767.0));
    PopupY = static_cast<int16_t>(std::clamp(RoundEven(Y), -32768.0, 32767.0));
    const bool slew = settings().ScopeType == 1 && scopeConnected();
    if (showPicPopup)
        showPicPopup(slew);
}

void PreviewFrame::Image1_MouseMove(int, double X, double Y)
{
    // A drag may leave the preview; its point is then held at the edge. std::max keeps the upper
    // bound from falling below 0, which std::clamp does not allow.
    X = std::clamp(X, 0.0, std::max(W, 0.0));
    Y = std::clamp(Y, 0.0, std::max(H, 0.0));
    if (AusschnittDrag) {
        try {
            // Only the second corner follows the mouse, so the boxes may be in reverse order until
            // Image1_MouseUp sorts them.
            w_.txtX2 = CStr(columnAt(X));
            w_.txtY2 = CStr(rowAt(Y));
            DrawAusschnittLines(L + DragStartX, T + DragStartY, L + X, T + Y, false);
        } catch (const KovError& e) {
            traceIgnoredError("Image1_MouseMove", e.description());
        }
    }
    showReadout(X, Y);
    if (AusschnittDrag)
        redraw();
}

std::string PreviewFrame::readoutText(const CCDFrame& f, double X, double Y) const
{
    if (!f.sizeMatchesPixels())
        return {};
    const double width = f.Width, height = f.Height;
    const int32_t c = floorInt(X / W * width);
    const auto inside = [&](int32_t col, int32_t row) {
        return col >= 0 && col < f.Width && row >= 0 && row < f.Height;
    };
    const std::string head = "x: " + CStr(c) + " y: ";
    if (f.PiCount == 3) {
        // The three colour planes are stacked in one picture, R in the lowest row numbers. With
        // height 300, H 100 and Y 50, r = (300 - 150) / 3 - 1 = 49, g = 149 and b = 249. Indices
        // here count from 0, unlike those of columnAt.
        const int32_t r = roundInt((height - Int(Y / H * height)) / 3 - 1);
        const int32_t g = roundInt(height / 3 + r), b = roundInt(height / 1.5 + r);
        if (!inside(c, r) || !inside(c, g) || !inside(c, b))
            return {};
        return head + CStr(r) + " R: " + valueText(f.pixel(c, r)) + " G: " + valueText(f.pixel(c, g)) +
               " B: " + valueText(f.pixel(c, b));
    }
    if (f.PiCount == 4) {
        // Four planes in the order R, G1, B, G2: with height 400 and the same point the rows are
        // 49, 149, 249 and 349.
        const int32_t r = roundInt((height - Int(Y / H * height)) / 4 - 1);
        const int32_t g1 = roundInt(height / 4 + r), b = roundInt(height / 2 + r);
        const int32_t g2 = roundInt(height / 4 * 3 + r);
        if (!inside(c, r) || !inside(c, g1) || !inside(c, b) || !inside(c, g2))
            return {};
        return head + CStr(r) + " R: " + valueText(f.pixel(c, r)) + " G1: " + valueText(f.pixel(c, g1)) +
               " B: " + valueText(f.pixel(c, b)) + " G2: " + valueText(f.pixel(c, g2));
    }
    const int32_t r = roundInt(height - Int(Y / H * height + 0.51));
    if (!inside(c, r))
        return {};
    return head + CStr(r) + " V: " + valueText(f.pixel(c, r));
}

void PreviewFrame::showReadout(double X, double Y)
{
    std::string text;
    try {
        text = readoutText(w_.objCCDFrame, X, Y);
    } catch (const KovError& e) {
        traceIgnoredError("showReadout", e.description());
        return;
    }
    // A point off the picture leaves the panel as it was.
    if (!text.empty() && text != w_.StatusBar1[3])
        w_.setStatusPanel3(text);
}

void PreviewFrame::Image1_MouseUp(int Button, double X, double Y)
{
    if (Button != LeftButton || !AusschnittDrag)
        return;
    AusschnittDrag = false;
    try {
        // Image1_MouseDown put the start into the first corner, so a drag to the left or downwards
        // leaves the corners the wrong way round.
        if (X < DragStartX)
            std::swap(w_.txtX1, w_.txtX2);
        if (Y > DragStartY) // dragged downwards
            std::swap(w_.txtY1, w_.txtY2);
        const auto& st = camWindowState();
        const int32_t maxX = st.AktMaxX, maxY = st.AktMaxY;
        int32_t x1 = boxValue(w_.txtX1), x2 = boxValue(w_.txtX2);
        int32_t y1 = boxValue(w_.txtY1), y2 = boxValue(w_.txtY2);
        if (x1 < 1)
            x1 = 1;
        if (y1 < 1)
            y1 = 1;
        if (x2 > maxX)
            x2 = maxX;
        if (y2 > maxY)
            y2 = maxY;
        // At least 8 x 8 pixels, inside the picture.
        if (x1 > maxX - 7) {
            x1 = maxX - 7;
            x2 = maxX;
        }
        // Columns grow to the right, rows towards lower numbers. A plain click at 500, 300 gives
        // columns 500 to 507 and rows 293 to 300; at column 998 of 1000 the columns are 993 to
        // 1000.
        if (x2 < x1 + 7)
            x2 = x1 + 7;
        if (y2 < 8) {
            y1 = 1;
            y2 = 8;
        }
        if (y2 < y1 + 7)
            y1 = y2 - 7;
        w_.txtX1 = CStr(x1);
        w_.txtX2 = CStr(x2);
        w_.txtY1 = CStr(y1);
        w_.txtY2 = CStr(y2);
    } catch (const KovError& e) {
        ShowModuleError("Image1_MouseUp", e.description());
    }
    RefreshAusschnitt();
    redraw();
}

// ---- typed values ----------------------------------------------------------------

void PreviewFrame::limitBox(std::string& box, const std::string& fallback, int32_t max)
{
    // Only the upper bound is applied: "1200" with max 1000 becomes "1000", while a small number
    // stays as typed.
    if (!IsNumeric(box))
        box = fallback;
    else if (Val(box) > max)
        box = CStr(max);
}

void PreviewFrame::txtX1_LostFocus()
{
    const int32_t maxX = camWindowState().AktMaxX;
    limitBox(w_.txtX1, "1", maxX);
    RefreshAusschnitt();
    redraw();
}

void PreviewFrame::txtX2_LostFocus()
{
    const int32_t maxX = camWindowState().AktMaxX;
    limitBox(w_.txtX2, CStr(maxX), maxX);
    // Ends in the X1 handler, which checks X1 as well and redraws the box from all four values.
    txtX1_LostFocus();
}

void PreviewFrame::txtY1_LostFocus()
{
    const int32_t maxY = camWindowState().AktMaxY;
    limitBox(w_.txtY1, "1", maxY);
    txtX1_LostFocus();
}

void PreviewFrame::txtY2_LostFocus()
{
    const int32_t maxY = camWindowState().AktMaxY;
    limitBox(w_.txtY2, CStr(maxY), maxY);
    txtX1_LostFocus();
}

void PreviewFrame::txtFX_LostFocus()
{
    if (!IsNumeric(w_.txtFX))
        w_.txtFX = "0";
    int32_t x = 0, y = 0;
    try {
        x = boxValue(w_.txtFX);
        y = boxValue(w_.txtFY);
    } catch (const KovError& e) {
        ShowModuleError("txtFX_LostFocus", e.description());
        return;
    }
    // Positions outside the limits are corrected by setFocusCenter: with FocSize 64, an X of 0
    // ends as 32, unless Y is 0 too, which selects the popup point.
    setFocusCenter(false, x, y, false);
    NewFocusFrame();
}

void PreviewFrame::txtFY_LostFocus()
{
    if (!IsNumeric(w_.txtFY))
        w_.txtFY = "0";
    int32_t x = 0, y = 0;
    try {
        x = boxValue(w_.txtFX);
        y = boxValue(w_.txtFY);
    } catch (const KovError& e) {
        ShowModuleError("txtFY_LostFocus", e.description());
        return;
    }
    setFocusCenter(false, x, y, false);
    NewFocusFrame();
}

// ---- arrows and repeat -------------------------------------------------------------

TimerSeam& PreviewFrame::Timer_Repeat()
{
    if (!repeat_) {
        repeat_ = makeTimer("Timer_Repeat");
        repeat_->setHandler([this] { Timer_Repeat_Timer(); });
    }
    return *repeat_;
}

void PreviewFrame::cmdPicPosi_MouseDown(int Index)
{
    PicPosiIndex = static_cast<int16_t>(Index);
    // The first step comes with the press itself; the timer adds the repeats. Messages are off so
    // that holding the button does not report each step.
    MoveFokusPosi(true);
    Timer_Repeat().setInterval(kRepeatStartMs);
}

void PreviewFrame::cmdPicPosi_MouseUp(int)
{
    Timer_Repeat().setInterval(0);
}

void PreviewFrame::Timer_Repeat_Timer()
{
    TimerSeam& t = Timer_Repeat();
    const int interval = t.interval();
    // The first tick only shortens the wait: the second move comes 750 ms after the press.
    if (interval > 0 && interval < kRepeatStartMs)
        MoveFokusPosi(true);
    // The wait is halved per tick down to 1: 500, 250, 125, 62, 31, 16, 8, 4, 2, 1, with halves
    // rounded to even. The interval is read again after the move, so that a timer stopped in the
    // meantime stays stopped.
    if (t.interval() > 1)
        t.setInterval(static_cast<int>(RoundEven(t.interval() / 2.0)));
}

// ---- other focus-centre controls ----------------------------------------------------

void PreviewFrame::cmdTackFokusfromMaxPosi_Click()
{
    int32_t x = 0, y = 0;
    setFocusCenter(true, x, y, false);
}

void PreviewFrame::chkAutoGuideCenter_Click(int value)
{
    chkAutoGuideCenter = value;
    // Only 1 stores true; another check state stores false.
    settings().CenterfromMaxPosi = value == 1;
}

} // namespace kov
