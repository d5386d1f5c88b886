/*
 * Pure arithmetic for the focusing window: it turns pixel positions and brightness values into
 * sub-frame limits, cross segments, profile points and bar heights. The functions keep no state
 * between calls; FocusHistory alone remembers earlier peaks. The caller passes the same picture
 * rectangle and frame size for the cross as for the painted picture, so that both line up.
 */
#include "guiding/focus/focus_geometry.h"

#include <algorithm>

#include "core/numtext/numtext.h"

namespace kov::focus {

Span subFrameAxis(int32_t centre, int32_t size, int32_t imageSize)
{
    Span s;
    // With centre 980, size 100 and image 1000 this gives 930; the next check pulls it back to
    // 900, so the span ends at 999 and pixel 1000 stays clear.
    s.first = static_cast<int32_t>(RoundEven(centre - size / 2.0));
    if (s.first < 1)
        s.first = 1;
    if (s.first + size >= imageSize)
        s.first = imageSize - size;
    // A sub-frame as large as the image or larger would start before the chip.
    if (s.first < 1)
        s.first = 1;
    s.last = std::min(s.first + size - 1, std::max(imageSize, 1));
    return s;
}

double columnTwips(const Rect& image, int32_t w, double x)
{
    return RoundEven(image.left + (x + 0.5) * image.width / w);
}

double rowTwips(const Rect& image, int32_t h, double y)
{
    // Row 0 is at the bottom while twips grow downwards, hence the flip; the half puts the line
    // through the middle of the pixel.
    return RoundEven(image.top + (h - 1 - y + 0.5) * image.height / h);
}

void setMaxCross(Cross& c, const Rect& image, int32_t w, int32_t h, double cx, double cy, bool styleOff)
{
    Segment& up = c.xMax[0];
    Segment& down = c.xMax[1];
    Segment& left = c.yMax[0];
    Segment& right = c.yMax[1];
    if (styleOff) {
        up.visible = left.visible = false;
    } else {
        up.visible = cx > 0 && cx < w;
        left.visible = cy > 0 && cy < h;
    }
    // An empty picture has no scale to divide by, so its lines are parked far outside the window.
    left.y1 = h != 0 ? rowTwips(image, h, cy) : -10000;
    left.y2 = left.y1;
    left.x1 = image.left;
    left.x2 = image.left + image.width;
    up.x1 = w != 0 ? columnTwips(image, w, cx) : -10000;
    up.x2 = up.x1;
    up.y1 = image.top;
    up.y2 = image.top + image.height;
    // Copying a whole segment copies its line width too, so the widths of the lower and right
    // segments are saved here and put back.
    const int upWidth = down.width, rightWidth = right.width;
    down = up;
    right = left;
    down.width = upWidth;
    right.width = rightWidth;
    // The gap leaves the star itself uncovered.
    const double row = left.y1, column = up.x1;
    up.y2 = RoundEven(row - 0.1 * image.height);
    down.y1 = RoundEven(row + 0.1 * image.height);
    left.x2 = RoundEven(column - 0.1 * image.width);
    right.x1 = RoundEven(column + 0.1 * image.width);
    // A star near the edge leaves no room for one arm. With the picture from 3240, 3855 wide, and
    // the star at 3300, the left arm would end at 2914, before its start, so it is hidden.
    for (Segment* s : {&left, &right})
        s->visible = s->visible && s->x1 < s->x2;
    for (Segment* s : {&up, &down})
        s->visible = s->visible && s->y1 < s->y2;
    for (Segment* s : {&left, &right}) {
        s->x2 = std::min(s->x2, image.left + image.width);
        s->x1 = std::max(s->x1, image.left);
    }
    for (Segment* s : {&up, &down}) {
        s->y2 = std::min(s->y2, image.top + image.height);
        s->y1 = std::max(s->y1, image.top);
    }
}

namespace {

bool usable(const CCDFrame& frame, double span)
{
    return frame.holdsPicture() && span != 0;
}

} // namespace

std::vector<Point> rowProfile(const CCDFrame& frame, double cy, double span, const Rect& box)
{
    std::vector<Point> points;
    const double r = RoundEven(cy);
    if (!usable(frame, span) || r < 0 || r >= frame.Height)
        return points;
    const int32_t w = frame.Width;
    const float* row = frame.pixels() + static_cast<size_t>(r) * static_cast<size_t>(w);
    const double bottom = box.top + box.height;
    auto v = [&](float p) {
        // Values grow upwards from the bottom; a pixel brighter than the span is cut off at the
        // top of the box.
        return std::max(RoundEven(bottom - (p - frame.MinPix) * box.height / span), box.top);
    };
    points.reserve(static_cast<size_t>(w));
    points.push_back({box.left, v(row[0])});
    // A picture one column wide never enters this loop, so w - 1 is not 0 when it divides.
    for (int32_t x = 1; x < w; ++x)
        points.push_back({box.left + box.width * x / (w - 1), v(row[x])});
    return points;
}

std::vector<Point> columnProfile(const CCDFrame& frame, double cx, double span, const Rect& box)
{
    std::vector<Point> points;
    const double c = RoundEven(cx);
    if (!usable(frame, span) || c < 0 || c >= frame.Width)
        return points;
    const int32_t w = frame.Width, h = frame.Height;
    const float* px = frame.pixels() + static_cast<size_t>(c);
    const double edge = static_cast<double>(static_cast<int64_t>(box.left + box.width));
    auto u = [&](float p) {
        return std::min(RoundEven(box.left + (p - frame.MinPix) * box.width / span), edge);
    };
    const double bottom = box.top + box.height;
    points.reserve(static_cast<size_t>(h));
    points.push_back({u(px[0]), bottom});
    for (int32_t y = 1; y < h; ++y)
        points.push_back(
            {u(px[static_cast<size_t>(y) * static_cast<size_t>(w)]), bottom - box.height * y / (h - 1)});
    return points;
}

float focusSpan(int value, int max, double resolution)
{
    if (max == 0)
        return 0;
    // Squaring gives finer steps at the low end: half the slider's range with 65535 gives 16384,
    // not 32768.
    const double ratio = static_cast<double>(value) / max;
    return static_cast<float>(RoundEven(ratio * ratio * resolution));
}

void FocusHistory::add(float value, bool reset)
{
    if (reset) {
        values_.fill(0);
        count_ = 0;
    }
    // A reset stores its value as well, so the count is 1 after it.
    ++count_;
    if (count_ > kBarCount) {
        count_ = kBarCount;
        // When full, the oldest value drops out at the front and the new one takes the last place.
        std::copy(values_.begin() + 1, values_.end(), values_.begin());
    }
    values_[static_cast<size_t>(count_ - 1)] = value;
    float upper = 0, lower = 0;
    // The lower end is the smallest positive value, so unused places do not drag the scale to 0. A
    // new value of 0 leaves both ends at 0 and lays every bar flat.
    if (value != 0) {
        upper = lower = value;
        for (float v : values_) {
            upper = std::max(upper, v);
            if (v > 0 && v < lower)
                lower = v;
        }
    }
    for (int i = 1; i <= kBarCount; ++i) {
        const float v = values_[static_cast<size_t>(i - 1)];
        // Peaks of 100, 150 and 200 give ratios 0, 0.5 and 1, so the bars end at 1400, 800 and
        // 200. Equal ends would divide by 0.
        const double ratio =
            v != 0 && upper != lower ? (static_cast<double>(v) - lower) / (upper - lower) : 0.0;
        Bar& b = bars_[static_cast<size_t>(i - 1)];
        b.x = 45.0 * i + 20;
        b.y1 = kGrafBase;
        b.y2 = kGrafBase - RoundEven((kGrafBase - kGrafTop) * ratio);
        b.newest = i == count_;
    }
}

bool resizeFocusImage(Rect& image, std::array<Segment, 4>& frame, double outerWidth)
{
    // Leaves 300 twips between the picture's right edge and the outer width.
    const double side = outerWidth - image.left - 300;
    if (side < 1)
        return false;
    image.width = image.height = side;
    const double l = image.left, t = image.top;
    frame[0] = {l, t, l, t + side, true, 1};
    frame[1] = {l, t + side, l + side, t + side, true, 1};
    frame[2] = {l + side, t, l + side, t + side, true, 1};
    frame[3] = {l, t, l + side, t, true, 1};
    return true;
}

RepeatStep repeatTick(int interval)
{
    RepeatStep s;
    // Starting at 500 the periods run 500, 250, 125, 62 and stay at 62; the tick at 500 does not
    // move.
    s.move = interval >= 1 && interval < kRepeatStartMs;
    s.nextInterval = interval >= 101 ? static_cast<int>(RoundEven(interval / 2.0)) : interval;
    return s;
}

} // namespace kov::focus
