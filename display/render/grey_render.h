#pragma once
// The display bitmap of a single-plane picture, one 32-bit colour per pixel
// (0xAARRGGBB in memory order B, G, R, reserved: the layout of a 32-bit DIB and
// of QImage::Format_RGB32). Output rows run top-down: output row r shows pixel
// row height - 1 - r, so pixel row 0 is the bottom row of the shown picture.
//
// The grey mapping, once for every single-plane display:
//   range   r = displayMax - displayMin (65536 when they are equal, as the
//           colour renderer does), u = (P - displayMin) / r clamped to 0 ... 1;
//   gamma   g(u) = u for gamma 0, else (e^(gamma u) - 1) / (e^gamma - 1):
//           negative gamma lifts the faint parts, positive gamma the bright
//           ones; for displayMin 0 it is exactly the colour renderer's curve;
//   level   = 255 g(u) rounded to the nearest whole number (halves to even);
//   limit   a pixel at or above `limit` takes level 255 (the exposure-test
//           table marks that level red);
//   NaN     takes palette entry 256, which is always black.
// The mapping is evaluated once per render into a table of kGreyBins colours
// over u (a whole number of bins per level, so every level's own value lands
// exactly on a bin); each pixel then costs one multiply, a clamp and a table
// load. The histogram-equalised form maps each pixel through the cumulative
// histogram of the picture instead of g(u).
#include <cstddef>
#include <cstdint>

#include "display/render/color_table.h"

namespace kov {

inline constexpr int kGreyBins = 255 * 64 + 1;

// One pixel's display level (0 ... 255) by the mapping above, computed
// directly (reference for tests; the renderer uses its table). NaN gives 256.
int greyLevel(float value, float displayMax, float displayMin, float gamma, float limit);

// displayMax, displayMin, gamma: the frame's Max, Min and Log.
void GetBMPfromCCD(const float* pixels, int32_t width, int32_t height, float displayMax, float displayMin,
                   float gamma, float limit, const Palette& palette, uint32_t* out, std::ptrdiff_t outStride);

// Histogram equalisation. dataMax and dataMin are the frame's MaxPix + 1 and
// MinPix + 1 (the caller's convention, counted from 1); the histogram of
// kGreyBins bins spans MinPix ... MaxPix. A bin's level is 255 x (pixels at or
// below it - pixels in the lowest occupied bin) / (all pixels - those), rounded,
// so the darkest pixels are black, the brightest white, and the levels between
// are spread by how many pixels hold them. Limit and NaN as above.
void GetHistBMPfromCCD(const float* pixels, int32_t width, int32_t height, float dataMax, float dataMin,
                       float limit, const Palette& palette, uint32_t* out, std::ptrdiff_t outStride);

// 0xFFRRGGBB of a palette entry.
inline uint32_t packColour(const PaletteEntry& e)
{
    return 0xFF000000u | (uint32_t(e.r) << 16) | (uint32_t(e.g) << 8) | uint32_t(e.b);
}

} // namespace kov
