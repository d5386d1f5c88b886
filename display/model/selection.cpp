/*
 * Converts between mouse positions on the displayed picture and columns and rows of the frame. A
 * selection runs through startSelection, dragSelection and finishSelection with the same geometry;
 * the last step orders the corners, clips them and enforces a minimum size. Selection columns and
 * rows count from 1, with row 1 at the bottom, while pixelReadout counts from 0.
 */
#include "display/model/selection.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/numtext/numtext.h"

namespace kov {

namespace {

int32_t nearest(double v)
{
    return static_cast<int32_t>(RoundEven(v));
}

std::string valueText(float v)
{
    return CStrDouble(Round(static_cast<double>(v), 3));
}

} // namespace

SelectionGeometry selectionGeometry(const CCDFrame& frame, double iw, double ih)
{
    SelectionGeometry g;
    g.width = frame.Width;
    // The colour planes are stacked in one frame, so a height of 1500 with 3 planes gives 500
    // selectable rows.
    g.rows = frame.PiCount > 1 ? nearest(double(frame.Height) / frame.PiCount) : frame.Height;
    g.iw = iw;
    g.ih = ih;
    return g;
}

int32_t selColumn(const SelectionGeometry& g, double x)
{
    if (g.iw <= 0)
        return 1;
    // The 0.51 makes the left edge round to 1, where 0.5 would round to the even 0. With 100
    // columns shown 200 wide, x = 0 gives column 1 and x = 200 gives 99.51, thus column 100.
    return nearest(x * (g.width - 1) / g.iw + 0.51);
}

int32_t selRow(const SelectionGeometry& g, double y)
{
    if (g.ih <= 0)
        return 1;
    // Flips the direction: with 100 rows shown 200 high, y = 0 gives 99 + 1 = 100 and y = 200
    // gives 99 - 98 = 1.
    return g.rows - 1 + nearest(0.51 - y * (g.rows - 1) / g.ih);
}

void startSelection(PictureSelection& s, const SelectionGeometry& g, double x, double y)
{
    s.SelX1 = s.SelX2 = selColumn(g, x);
    s.SelY1 = s.SelY2 = selRow(g, y);
}

void dragSelection(PictureSelection& s, const SelectionGeometry& g, double x, double y)
{
    s.SelX2 = selColumn(g, x);
    s.SelY2 = selRow(g, y);
}

void finishSelection(PictureSelection& s, const SelectionGeometry& g, bool leftOfStart, bool belowStart)
{
    if (leftOfStart)
        std::swap(s.SelX1, s.SelX2);
    // Rows count upwards, the mouse downwards.
    if (belowStart)
        std::swap(s.SelY1, s.SelY2);
    // A drag may end outside the picture, so the corners are clipped before the minimum size is
    // applied.
    s.SelX1 = std::max(s.SelX1, 1);
    s.SelY1 = std::max(s.SelY1, 1);
    s.SelX2 = std::min(s.SelX2, g.width);
    s.SelY2 = std::min(s.SelY2, g.rows);
    // Both end columns belong to the selection, hence one less than the minimum.
    constexpr int32_t more = kMinSelection - 1;
    // The selection grows to the right from SelX1: with a minimum of 8, a start at column 20
    // reaches at least 27. In a picture 100 wide, a start at 95 has no room and becomes 93 to 100.
    if (s.SelX1 + more <= g.width) {
        s.SelX2 = std::max(s.SelX2, s.SelX1 + more);
    } else {
        // The last 8 columns; a narrower picture is selected whole.
        s.SelX1 = std::max(1, g.width - more);
        s.SelX2 = g.width;
    }
    // Rows grow downwards from the upper edge SelY2, so 50 brings SelY1 to 43 or lower. Too close
    // to the bottom, the lowest rows are taken.
    if (s.SelY2 >= kMinSelection) {
        s.SelY1 = std::min(s.SelY1, s.SelY2 - more);
    } else {
        s.SelY1 = 1;
        s.SelY2 = std::min(kMinSelection, g.rows);
    }
}

SelFrameRect selectionFrame(const PictureSelection& s, const SelectionGeometry& g)
{
    // Reverses selColumn and selRow apart from rounding; a single column or row gets 0 to avoid
    // dividing by zero.
    const double perColumn = g.width > 1 ? g.iw / (g.width - 1) : 0;
    const double perRow = g.rows > 1 ? g.ih / (g.rows - 1) : 0;
    SelFrameRect r;
    r.x1 = (s.SelX1 - 1) * perColumn;
    r.x2 = (s.SelX2 - 1) * perColumn;
    r.y1 = (g.rows - s.SelY2) * perRow;
    r.y2 = (g.rows - s.SelY1) * perRow;
    return r;
}

std::optional<std::string> pixelReadout(const CCDFrame& frame, double x, double y, double iw, double ih)
{
    if (iw <= 0 || ih <= 0 || !frame.sizeMatchesPixels())
        return std::nullopt;
    const int32_t w = frame.Width, h = frame.Height;
    // floor turns a position just left of the picture into -1, which at() refuses; a plain cast
    // would give column 0.
    const auto px = static_cast<int32_t>(std::floor(x / iw * w));
    const auto fromTop = static_cast<int32_t>(std::floor(y / ih * h));
    auto at = [&](int32_t row) -> std::optional<float> {
        if (px < 0 || px >= w || row < 0 || row >= h)
            return std::nullopt;
        return frame.pixel(px, row);
    };
    const std::string head = "x: " + CStr(px) + " y: ";
    if (frame.PiCount == 3 || frame.PiCount == 4) {
        const int32_t n = frame.PiCount;
        // The full displayed height stands for one plane, so the row is scaled down by n. With h =
        // 300, n = 3 and fromTop = 150, r is 49, and green and blue are read at rows 149 and 249.
        const int32_t r = nearest(double(h - fromTop) / n - 1);
        const auto red = at(r);
        if (n == 3) {
            const auto green = at(nearest(h / 3.0 + r));
            const auto blue = at(nearest(h / 1.5 + r));
            if (!red || !green || !blue)
                return std::nullopt;
            return head + CStr(r) + " R: " + valueText(*red) + " G: " + valueText(*green) +
                   " B: " + valueText(*blue);
        }
        const auto g1 = at(nearest(h / 4.0 + r));
        const auto blue = at(nearest(h / 2.0 + r));
        const auto g2 = at(nearest(h / 4.0 * 3 + r));
        if (!red || !g1 || !blue || !g2)
            return std::nullopt;
        return head + CStr(r) + " R: " + valueText(*red) + " G1: " + valueText(*g1) +
               " B: " + valueText(*blue) + " G2: " + valueText(*g2);
    }
    // Row 0 is the bottom one, so the top of the display reads row h - 1.
    const int32_t r = h - fromTop - 1;
    const auto v = at(r);
    if (!v)
        return std::nullopt;
    return head + CStr(r) + " V: " + valueText(*v);
}

ViewCentre viewCentreOfSelection(const PictureSelection& s, int32_t planeHeight)
{
    // Turns the upper edge, counted from the bottom, into a distance from the top: 100 - 80 = 20.
    return {double(s.SelX1), double(planeHeight - s.SelY2)};
}

} // namespace kov
