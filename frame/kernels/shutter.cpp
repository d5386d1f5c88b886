/*
 * Removes the transfer smear in place, in two passes: the first sums every column, the second
 * subtracts each column's share of its mean. The sums must be complete before any pixel changes.
 */
#include <vector>

#include "frame/kernels/kernels.h"

namespace kov {

void ShutterKorr(int32_t width, int32_t height, float transferTime, float exposureTime, float* pixels)
{
    // Written as !(t > 0) so that a NaN time also leaves the picture alone.
    if (!pixels || width <= 0 || height <= 0 || !(transferTime > 0) || !(exposureTime > 0))
        return;
    // With transfer 1 and exposure 9 the share is 0.1: a measured column mean of 100 loses 10.
    const double share =
        static_cast<double>(transferTime) / (static_cast<double>(exposureTime) + transferTime);
    std::vector<double> smear(static_cast<std::size_t>(width), 0.0);
    for (int32_t y = 0; y < height; ++y) {
        const float* row = pixels + static_cast<std::size_t>(y) * width;
        for (int32_t x = 0; x < width; ++x)
            smear[static_cast<std::size_t>(x)] += row[x];
    }
    const double perPixel = share / height;
    std::vector<float> sub(static_cast<std::size_t>(width));
    for (int32_t x = 0; x < width; ++x)
        sub[static_cast<std::size_t>(x)] = static_cast<float>(smear[static_cast<std::size_t>(x)] * perPixel);
    for (int32_t y = 0; y < height; ++y) {
        float* row = pixels + static_cast<std::size_t>(y) * width;
        for (int32_t x = 0; x < width; ++x)
            row[x] -= sub[static_cast<std::size_t>(x)];
    }
}

} // namespace kov
