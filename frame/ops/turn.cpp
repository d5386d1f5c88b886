#include <algorithm>
#include <cstddef>

#include "frame/ops/frame_ops.h"

namespace kov {

// The picture is walked in square tiles, so that both the rows read and the
// rows written stay in the cache while a tile is turned; a plain row-by-row walk
// writes one value per cache line and runs several times slower on a large chip.
bool turnQuarter(int32_t mode, int32_t width, int32_t height, int32_t planes, const float* src, float* dst)
{
    if (planes <= 0)
        planes = 1;
    if (!src || !dst || src == dst || width <= 0 || height <= 0 || height % planes != 0 ||
        (mode != flipmode::TurnLeft && mode != flipmode::TurnRight))
        return false;
    constexpr int32_t tile = 32;
    const int32_t w = width;
    const int32_t ph = height / planes;
    const std::size_t planeSize = static_cast<std::size_t>(w) * static_cast<std::size_t>(ph);
    for (int32_t pl = 0; pl < planes; ++pl) {
        const float* s = src + static_cast<std::size_t>(pl) * planeSize;
        float* d = dst + static_cast<std::size_t>(pl) * planeSize;
        for (int32_t y0 = 0; y0 < ph; y0 += tile) {
            const int32_t y1 = std::min(ph, y0 + tile);
            for (int32_t x0 = 0; x0 < w; x0 += tile) {
                const int32_t x1 = std::min(w, x0 + tile);
                for (int32_t x = x0; x < x1; ++x) {
                    // Source column x becomes target row x (left) or w - 1 - x (right).
                    float* drow =
                        d + static_cast<std::size_t>(mode == flipmode::TurnLeft ? x : w - 1 - x) * ph;
                    const float* scol = s + x;
                    if (mode == flipmode::TurnLeft) {
                        for (int32_t y = y0; y < y1; ++y)
                            drow[ph - 1 - y] = scol[static_cast<std::size_t>(y) * w];
                    } else {
                        for (int32_t y = y0; y < y1; ++y)
                            drow[y] = scol[static_cast<std::size_t>(y) * w];
                    }
                }
            }
        }
    }
    return true;
}

} // namespace kov
