/*
 * Copies a picture from one buffer to another, flipped or quarter-turned plane by plane. The sizes
 * and pointers are checked before the first write, so a refused call leaves the target untouched.
 * Modes 0 to 2 work on whole rows, while 3 and 4 scatter each source row into one target column.
 */
#include <algorithm>

#include "frame/kernels/kernels.h"

namespace kov {

bool FITFlipMirror(int32_t mode, const FlipSize& source, const FlipSize& target, const float* src, float* dst)
{
    const int32_t planes = source.planes > 0 ? source.planes : 1;
    const int32_t w = source.width;
    // A height that does not divide evenly into planes is refused, because every plane offset
    // below relies on equal planes.
    if (!src || !dst || src == dst || w <= 0 || source.height <= 0 || source.height % planes != 0)
        return false;
    const int32_t ph = source.height / planes; // rows of one plane
    const std::size_t planeSize = static_cast<std::size_t>(w) * ph;

    if (mode >= 0 && mode <= 2) {
        if (target.width != w || target.height != source.height)
            return false;
        for (int32_t pl = 0; pl < planes; ++pl) {
            const float* s = src + pl * planeSize;
            float* d = dst + pl * planeSize;
            for (int32_t y = 0; y < ph; ++y) {
                // Modes 0 and 2 read the rows from the last one up; with ph = 4, target row 0
                // takes source row 3.
                const float* srow = s + static_cast<std::size_t>(mode == 1 ? y : ph - 1 - y) * w;
                float* drow = d + static_cast<std::size_t>(y) * w;
                if (mode == 0)
                    std::copy_n(srow, w, drow);
                else
                    std::reverse_copy(srow, srow + w, drow);
            }
        }
        return true;
    }
    if (mode == 3 || mode == 4) {
        // Each plane of w x ph becomes ph x w; the planes stay stacked in y.
        if (target.width != ph || target.height != w * planes)
            return false;
        for (int32_t pl = 0; pl < planes; ++pl) {
            const float* s = src + pl * planeSize;
            float* d = dst + pl * planeSize;
            for (int32_t y = 0; y < ph; ++y) {
                const float* srow = s + static_cast<std::size_t>(y) * w;
                // With w = 3 and ph = 2, source pixel (2, 0) goes to column 1 of row 2, index 2 *
                // 2 + 1 = 5.
                if (mode == 3) {
                    // Left (anticlockwise, row 0 at the bottom): (x, y) -> (ph - 1 - y, x).
                    for (int32_t x = 0; x < w; ++x)
                        d[static_cast<std::size_t>(x) * ph + (ph - 1 - y)] = srow[x];
                } else {
                    // Right (clockwise): (x, y) -> (y, w - 1 - x).
                    for (int32_t x = 0; x < w; ++x)
                        d[static_cast<std::size_t>(w - 1 - x) * ph + y] = srow[x];
                }
            }
        }
        return true;
    }
    return false;
}

} // namespace kov
