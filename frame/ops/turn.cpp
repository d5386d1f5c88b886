#include <algorithm>
#include <cstddef>

#include "frame/ops/frame_ops.h"

namespace kov {

namespace {

// One pixel of a quarter turn: source (x, y) of a w x ph plane to its target place.
inline std::size_t turnedIndex(bool left, int32_t x, int32_t y, int32_t w, int32_t ph)
{
    return left ? static_cast<std::size_t>(x) * ph + static_cast<std::size_t>(ph - 1 - y)
                : static_cast<std::size_t>(w - 1 - x) * ph + static_cast<std::size_t>(y);
}

// Turns the 8 x 8 block at (bx, by): eight short source rows are read into a
// small buffer and written out as eight short target rows, so both sides move
// whole runs of values instead of one value per cache line.
inline void turnBlock8(bool left, const float* s, float* d, int32_t bx, int32_t by, int32_t w, int32_t ph)
{
    float b[8][8];
    for (int32_t j = 0; j < 8; ++j) {
        const float* row = s + static_cast<std::size_t>(by + j) * w + bx;
        for (int32_t i = 0; i < 8; ++i)
            b[i][j] = row[i];
    }
    for (int32_t i = 0; i < 8; ++i) {
        if (left) {
            float* out = d + turnedIndex(true, bx + i, by + 7, w, ph);
            for (int32_t j = 0; j < 8; ++j)
                out[j] = b[i][7 - j];
        } else {
            float* out = d + turnedIndex(false, bx + i, by, w, ph);
            for (int32_t j = 0; j < 8; ++j)
                out[j] = b[i][j];
        }
    }
}

} // namespace

// The plane is walked in tiles of 64 x 64 that stay in the cache, each turned in
// blocks of 8 x 8; a plain row-by-row walk writes one value per cache line and
// runs several times slower on a large chip.
bool turnQuarter(int32_t mode, int32_t width, int32_t height, int32_t planes, const float* src, float* dst)
{
    if (planes <= 0)
        planes = 1;
    if (!src || !dst || src == dst || width <= 0 || height <= 0 || height % planes != 0 ||
        (mode != flipmode::TurnLeft && mode != flipmode::TurnRight))
        return false;
    constexpr int32_t tile = 64;
    const bool left = mode == flipmode::TurnLeft;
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
                for (int32_t by = y0; by < y1; by += 8) {
                    for (int32_t bx = x0; bx < x1; bx += 8) {
                        if (by + 8 <= y1 && bx + 8 <= x1) {
                            turnBlock8(left, s, d, bx, by, w, ph);
                            continue;
                        }
                        // A part block at the right or top edge.
                        for (int32_t y = by; y < std::min(by + 8, y1); ++y)
                            for (int32_t x = bx; x < std::min(bx + 8, x1); ++x)
                                d[turnedIndex(left, x, y, w, ph)] = s[static_cast<std::size_t>(y) * w + x];
                    }
                }
            }
        }
    }
    return true;
}

} // namespace kov
