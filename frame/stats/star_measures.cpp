// Background and star levels of the guide window. These have no error handling
// of their own: an impossible measure raises an error that the caller reports.
#include <cstddef>
#include <vector>

#include "frame/stats/frame_stats.h"
#include "platform/error.h"

namespace kov {

namespace {

void adjustWindow(const CCDFrame& frame, int32_t& x1, int32_t& x2, int32_t& y1, int32_t& y2)
{
    if (x2 == 0 || x2 >= frame.Width)
        x2 = frame.Width - 1;
    if (y2 == 0 || y2 >= frame.Height)
        y2 = frame.Height - 1;
    if (x1 < 0)
        x1 = 0;
    if (y1 < 0)
        y1 = 0;
}

[[noreturn]] void raise(int32_t number, const char* text, const char* source)
{
    throw KovError(number, text, source);
}

void requirePixels(const CCDFrame& frame, const char* source)
{
    if (IsFrameEmpty(frame))
        raise(ErrSubscriptOutOfRange, TextSubscriptOutOfRange, source);
}

} // namespace

float GetMeanInWindow(const CCDFrame& frame, int32_t& x1, int32_t& x2, int32_t& y1, int32_t& y2)
{
    requirePixels(frame, "GetMeanInWindow");
    adjustWindow(frame, x1, x2, y1, y2);
    // After the adjustment x2 and y2 lie inside; x1 or y1 may not, and then the
    // window is empty (no pixel qualifies) rather than read outside the array.
    const float lo = frame.MinPix;
    const float hi = frame.MaxPix;
    const float* p = frame.pixels();
    double sum = 0;
    int64_t count = 0;
    for (int32_t y = y1; y <= y2; ++y) {
        const float* row = p + static_cast<std::size_t>(y) * frame.Width;
        for (int32_t x = x1; x <= x2; ++x) {
            const float v = row[x];
            const bool inside = lo < v && v < hi;
            sum += inside ? v : 0.0f;
            count += inside ? 1 : 0;
        }
    }
    if (count == 0)
        raise(ErrDivisionByZero, TextDivisionByZero, "GetMeanInWindow");
    return static_cast<float>(sum / static_cast<double>(count));
}

float GetRingMean(const CCDFrame& frame, int32_t& x1, int32_t& x2, int32_t& y1, int32_t& y2)
{
    requirePixels(frame, "GetRingMean");
    adjustWindow(frame, x1, x2, y1, y2);
    const int32_t width = x2 - x1;
    if (width == 0)
        raise(ErrDivisionByZero, TextDivisionByZero, "GetRingMean");
    // The ring's corners must lie inside the picture (x2, y2 do after the adjustment).
    if (x1 >= frame.Width || y1 >= frame.Height || x2 < 0 || y2 < 0)
        raise(ErrSubscriptOutOfRange, TextSubscriptOutOfRange, "GetRingMean");
    double sum = 0;
    for (int32_t y = y1; y <= y2; ++y)
        sum += static_cast<double>(frame.pixel(x1, y)) + frame.pixel(x2, y);
    for (int32_t x = x1 + 1; x <= x2 - 1; ++x)
        sum += static_cast<double>(frame.pixel(x, y1)) + frame.pixel(x, y2);
    return static_cast<float>(sum / (4.0 * width));
}

float GetStarRadius(const CCDFrame& frame, int32_t x, int32_t y, int16_t& n)
{
    if (n < 3)
        n = 3;
    std::vector<float> m(static_cast<std::size_t>(n));
    m[0] = frame.MaxPix;
    for (int32_t i = 1; i < n; ++i) {
        int32_t x1 = x - i, x2 = x + i, y1 = y - i, y2 = y + i;
        m[static_cast<std::size_t>(i)] = GetRingMean(frame, x1, x2, y1, y2);
    }
    const float outer = m[static_cast<std::size_t>(n - 1)];
    const float half = (m[0] - outer) / 2 + outer;

    int32_t k = n - 1;
    double background = 0;
    while (k >= 0 && m[static_cast<std::size_t>(k)] < half) {
        background += m[static_cast<std::size_t>(k)];
        --k;
    }
    const int32_t outside = n - (k + 1);
    if (outside == 0 || k < 0)
        raise(ErrDivisionByZero, TextDivisionByZero, "GetStarRadius");
    background /= outside;

    double star = 0;
    for (int32_t i = 0; i <= k; ++i)
        star += m[static_cast<std::size_t>(i)];
    star /= (k + 1);
    return static_cast<float>(star - background);
}

} // namespace kov
