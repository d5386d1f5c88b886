#pragma once
// The focusing window's arithmetic without widgets: where the focus sub-frame
// lies on the chip, the cross on the star, the two brightness profiles, the
// profile scale, the bar chart of the last peaks, the picture's square on
// resizing and the press-and-hold repeat of the arrow buttons. Positions are
// twips on the window (the bar chart: on its frame).
#include <array>
#include <cstdint>
#include <vector>

#include "frame/record/ccd_frame.h"

namespace kov::focus {

inline constexpr int kBarCount = 66;
inline constexpr int kGrafTop = 200;
inline constexpr int kGrafBase = 1400;

// ---- sub-frame ---------------------------------------------------------------
// One axis of the sub-frame, 1-based and inclusive.
struct Span {
    int32_t first = 0, last = 0;
};
// The sub-frame of `size` pixels around `centre` on an image of `imageSize`
// pixels. It keeps one column (row) clear of the last one, as the camera reads
// its windows so. A sub-frame larger than the image covers the image: it never
// starts before pixel 1 nor ends after the last.
Span subFrameAxis(int32_t centre, int32_t size, int32_t imageSize);

// ---- rectangles and lines ------------------------------------------------------
struct Rect {
    double left = 0, top = 0, width = 0, height = 0;
};
struct Segment {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool visible = false;
    int width = 1;
    bool operator==(const Segment&) const = default;
};

// Image1 and the profile box as designed.
inline constexpr Rect kImage1{3240, 240, 3855, 3855};
inline constexpr Rect kImage2{120, 240, 2895, 2895};

// Column x / row y of a w x h picture in Image1 (row 0 at the bottom), whole twips.
double columnTwips(const Rect& image, int32_t w, double x);
double rowTwips(const Rect& image, int32_t h, double y);

// The cross: xMax the vertical line (0 upper, 1 lower segment), yMax the
// horizontal one (0 left, 1 right), with a gap of a tenth of the picture on
// each side of the star.
struct Cross {
    std::array<Segment, 2> xMax{}, yMax{};
};
// Places, cuts and shows the cross for a centroid (cx, cy) of a w x h picture;
// styleOff: the line style "Aus" hides every segment.
void setMaxCross(Cross& cross, const Rect& image, int32_t w, int32_t h, double cx, double cy, bool styleOff);

// ---- profiles --------------------------------------------------------------------
struct Point {
    double x = 0, y = 0;
};
// The row profile through row round(cy), values upwards from the box's bottom,
// and the column profile through column round(cx), values to the right. Empty
// when the frame holds no picture, the span is 0 or the row (column) lies
// outside the picture.
std::vector<Point> rowProfile(const CCDFrame& frame, double cy, double span, const Rect& box);
std::vector<Point> columnProfile(const CCDFrame& frame, double cx, double span, const Rect& box);

// The profile span of the amplification slider: (value / max)^2 of the
// camera's resolution, a whole number.
float focusSpan(int value, int max, double resolution);

// ---- bar chart ----------------------------------------------------------------------
struct Bar {
    double x = 0, y1 = 0, y2 = 0;
    bool newest = false; // drawn in the Y colour, the others in the X colour
};
// The peaks of the last live pictures, oldest first.
class FocusHistory {
public:
    // Adds a peak (after emptying the history when reset) and lays out the bars.
    void add(float value, bool reset);
    int count() const { return count_; }
    float value(int i) const { return values_[static_cast<size_t>(i)]; } // 0-based
    const std::array<Bar, kBarCount>& bars() const { return bars_; }

private:
    int count_ = 0;
    std::array<float, kBarCount> values_{};
    std::array<Bar, kBarCount> bars_{};
};

// ---- layout ---------------------------------------------------------------------------
// Image1 made square from the window's outer width; false (nothing changes)
// when it would have no size. frame: the four edges (left, bottom, right, top).
bool resizeFocusImage(Rect& image, std::array<Segment, 4>& frame, double outerWidth);

// ---- press-and-hold ----------------------------------------------------------------------
// The arrow buttons' repeat: the first tick only shortens the wait, later
// ticks move and halve the period while it is 101 ms or more.
struct RepeatStep {
    bool move = false;
    int nextInterval = 0;
};
inline constexpr int kRepeatStartMs = 500;
RepeatStep repeatTick(int interval);

} // namespace kov::focus
