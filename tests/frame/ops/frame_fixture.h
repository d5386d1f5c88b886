#pragma once
// Small pictures for the operation tests: each pixel's value tells where it came from.
#include <cstdint>
#include <functional>
#include <vector>

#include "frame/record/ccd_frame.h"

namespace kov::test {

// A valid w x h frame (all planes stacked) with pixel (x, y) = value(x, y).
inline CCDFrame makeFrame(int32_t w, int32_t h, int32_t planes,
                          const std::function<float(int32_t, int32_t)>& value)
{
    CCDFrame f;
    f.resizePicture(w, h);
    f.PiCount = planes;
    float* p = f.mutablePixels();
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            p[static_cast<std::size_t>(y) * w + x] = value(x, y);
    f.markValid();
    return f;
}

// Pixel (x, y) = 100 * y + x: the value names its own position.
inline CCDFrame positionFrame(int32_t w, int32_t h, int32_t planes = 1)
{
    return makeFrame(w, h, planes, [](int32_t x, int32_t y) { return static_cast<float>(100 * y + x); });
}

inline std::vector<float> pixelsOf(const CCDFrame& f)
{
    return std::vector<float>(f.pixels(), f.pixels() + f.Pixels.size());
}

} // namespace kov::test
