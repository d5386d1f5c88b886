/*
 * Edits a frame's pixels with its BorderValue as the fill, treating stacked colour planes as one
 * tall picture. The border is painted straight into the pixel array, so an error halfway leaves
 * the part already painted. The rotation fills a separate buffer of the same size and moves it
 * into the frame as its last step.
 */
#include <cmath>
#include <cstddef>
#include <exception>

#include "core/entry/entry.h"
#include "core/numtext/numtext.h"
#include "frame/ops/frame_ops.h"
#include "frame/stats/frame_stats.h"
#include "platform/error.h"

namespace kov {

void MakeBlackBorder(CCDFrame& frame, int32_t n)
{
    if (n <= 0)
        return;
    try {
        // Columns first, then rows; a border wider than a side stops before
        // anything outside the pixel array is written.
        if (IsFrameEmpty(frame) || n > frame.Width)
            throw KovError(ErrSubscriptOutOfRange, TextSubscriptOutOfRange, "MakeBlackBorder");
        const float v = frame.BorderValue;
        const std::size_t w = static_cast<std::size_t>(frame.Width);
        float* p = frame.mutablePixels();
        for (int32_t y = 0; y < frame.Height; ++y) {
            float* row = p + static_cast<std::size_t>(y) * w;
            for (int32_t x = 0; x < n; ++x) {
                row[x] = v;
                // With Width 10 and n 2 this fills columns 9 and 8. If n exceeds half the width
                // the two strips overlap, which does no harm because both write the same value.
                row[w - 1 - static_cast<std::size_t>(x)] = v;
            }
        }
        if (n > frame.Height)
            throw KovError(ErrSubscriptOutOfRange, TextSubscriptOutOfRange, "MakeBlackBorder");
        for (int32_t y = 0; y < n; ++y) {
            float* bottom = p + static_cast<std::size_t>(y) * w;
            float* top = p + static_cast<std::size_t>(frame.Height - 1 - y) * w;
            for (std::size_t x = 0; x < w; ++x) {
                bottom[x] = v;
                top[x] = v;
            }
        }
    } catch (const std::exception& e) {
        ShowModuleError("MakeBlackBorder", e.what());
    }
}

void RotatePicture(CCDFrame& frame, double alpha)
{
    // A picture that cannot be turned (no pixels, no usable angle) stays as it was.
    if (alpha == 0 || !std::isfinite(alpha) || IsFrameEmpty(frame))
        return;
    constexpr double pi = 3.14159265358979;
    const int32_t w = frame.Width;
    const int32_t h = frame.Height;
    const double cx = w / 2.0;
    const double cy = h / 2.0;
    const float border = frame.BorderValue;
    const float* src = frame.pixels();

    // The result is built beside the source and replaces it at the end, so
    // nothing is ever half turned.
    PixelBuffer out;
    out.allocate(w, h);
    float* dst = out.mutableData();
    for (int32_t y = 0; y < h; ++y) {
        // 0.51 keeps the offsets from ever being 0.
        const float dy = static_cast<float>(RoundEven(y - cy)) + 0.51f;
        // The loop runs over target pixels and looks up the source of each, so every target gets
        // exactly one value and the turned picture has no holes.
        for (int32_t x = 0; x < w; ++x) {
            const float dx = static_cast<float>(RoundEven(x - cx)) + 0.51f;
            const double r = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
            double theta = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 180.0 / pi;
            if (theta < 0)
                theta += 360.0;
            theta += alpha;
            // One subtraction is enough for any angle: cosine and sine are periodic, so a theta
            // still outside 0 to 360 gives the same place.
            if (theta > 360.0)
                theta -= 360.0;
            const double rad = theta * pi / 180.0;
            // In a 4 x 4 picture turned by 90, target (2, 2) has offsets 0.51 and 0.51; the turned
            // offsets -0.51 and 0.51 give 1.49 and 2.51, so source pixel (1, 3) is read.
            const double xs = RoundEven(cx + r * std::cos(rad));
            const double ys = RoundEven(cy + r * std::sin(rad));
            float v = border;
            // The range is tested while the values are still doubles, since a negative one must
            // not reach the cast to size_t.
            if (xs >= 0 && xs <= w - 1 && ys >= 0 && ys <= h - 1)
                v = src[static_cast<std::size_t>(ys) * static_cast<std::size_t>(w) +
                        static_cast<std::size_t>(xs)];
            dst[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] = v;
        }
    }
    frame.Pixels = std::move(out);
}

} // namespace kov
