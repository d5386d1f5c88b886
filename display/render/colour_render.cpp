/*
 * Renders a frame of three or four stacked colour planes into 32-bit pixels. The colour curve is
 * calculated once per bin and turned into a table per channel, so that a pixel costs only bin
 * indices from binIndexRow and lookups.
 */
#include "display/render/colour_render.h"

#include "display/render/bin_index.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace kov {
namespace {

constexpr float kLastColourBin = static_cast<float>(kColourBins - 1);

uint8_t clampRound(double v)
{
    // Written as a negation so that NaN also gives 0.
    if (!(v > 0))
        return 0;
    if (v > 255)
        return 255;
    return static_cast<uint8_t>(std::nearbyint(v));
}

} // namespace

double colourChannelValue(double p, double max, double min, double gamma)
{
    // An empty range is replaced, because both formulas below divide by it.
    double range = max - min;
    if (range == 0)
        range = 65536;
    if (gamma == 0)
        return (p - min) * 255.0 / range;
    // With min 0 this is 255 * (e^(gamma * p / max) - 1) / (e^gamma - 1). For gamma 1, p = max
    // gives 255 and half of max about 96, where the linear case gives 127.5.
    const double scale = 255.0 * gamma / (std::expm1(gamma) * range);
    const double t = p * gamma / range;
    // expm1(t) / t tends to 1 as t nears 0, so 1 stands in where the division would be 0 / 0.
    const double growth = t == 0 ? 1.0 : std::expm1(t) / t;
    return growth * scale * (p - min);
}

bool renderColourPlanes(const CCDFrame& frame, int32_t planeHeight, const ColourFactors& factors,
                        uint32_t* out, std::ptrdiff_t outStride)
{
    const int32_t planes = frame.PiCount;
    const int32_t w = frame.Width;
    const int32_t h = planeHeight;
    // Checked before anything is written to out. The product is formed in 64 bits so that a large
    // height cannot overflow.
    if ((planes != 3 && planes != 4) || !frame.sizeMatchesPixels() || h <= 0 ||
        static_cast<int64_t>(h) * planes > frame.Height)
        return false;

    // The bins span the pixel range and the display range together, so display limits narrower
    // than the data do not coarsen into clamped bins. If both ends coincide, scale is 0 and every
    // number falls into bin 0.
    const double lo = std::min(double(frame.MinPix), double(frame.Min));
    const double hi = std::max(double(frame.MaxPix), double(frame.Max));
    const double step = hi > lo ? (hi - lo) / kLastColourBin : 0.0;
    const float scale = hi > lo ? static_cast<float>(kLastColourBin / (hi - lo)) : 0.0f;
    const float loF = static_cast<float>(lo);

    // Channel values of every bin, then each channel's bytes with its factor;
    // NaN samples (index kColourBins) give 0.
    std::vector<double> v(kColourBins);
    for (int b = 0; b < kColourBins; ++b)
        v[b] = colourChannelValue(lo + b * step, frame.Max, frame.Min, frame.Log);
    auto channelTable = [&](float factor) {
        std::vector<uint8_t> t(kColourBins + 1, 0);
        for (int b = 0; b < kColourBins; ++b)
            t[b] = clampRound(v[b] * factor);
        return t;
    };
    const std::vector<uint8_t> red = channelTable(factors.red);
    const std::vector<uint8_t> blue = channelTable(factors.blue);
    const std::vector<uint8_t> green = channelTable(factors.green);
    // Two green planes: the mean of both values, then the factor.
    std::vector<float> half(kColourBins + 1, 0.0f);
    // The halves stay floats and are rounded only after adding: 0.4 and 0.4 give 1, while rounding
    // each first would give 0.
    if (planes == 4)
        for (int b = 0; b < kColourBins; ++b)
            half[b] = static_cast<float>(v[b] * 0.5 * factors.green);

    const float* px = frame.pixels();
    const std::size_t planeSize = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    std::vector<int32_t> ir(w), ig(w), ib(w), ig2(planes == 4 ? w : 0);
    constexpr float kNoLimit = std::numeric_limits<float>::infinity();
    for (int32_t y = 0; y < h; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        binIndexRow(px + row, w, loF, scale, kColourBins - 1, ir.data(), kColourBins, kNoLimit,
                    kColourBins - 1);
        binIndexRow(px + planeSize + row, w, loF, scale, kColourBins - 1, ig.data(), kColourBins, kNoLimit,
                    kColourBins - 1);
        binIndexRow(px + 2 * planeSize + row, w, loF, scale, kColourBins - 1, ib.data(), kColourBins,
                    kNoLimit, kColourBins - 1);
        // Row 0 of the frame is the bottom edge, so it goes to the last output row. outStride
        // counts pixels, not bytes.
        uint32_t* dst = out + static_cast<std::ptrdiff_t>(h - 1 - y) * outStride;
        if (planes == 3) {
            for (int32_t x = 0; x < w; ++x)
                dst[x] = 0xFF000000u | (uint32_t(red[ir[x]]) << 16) | (uint32_t(green[ig[x]]) << 8) |
                         uint32_t(blue[ib[x]]);
        } else {
            // The second green plane comes fourth, after red, green and blue.
            binIndexRow(px + 3 * planeSize + row, w, loF, scale, kColourBins - 1, ig2.data(), kColourBins,
                        kNoLimit, kColourBins - 1);
            for (int32_t x = 0; x < w; ++x)
                dst[x] = 0xFF000000u | (uint32_t(red[ir[x]]) << 16) |
                         (uint32_t(clampRound(double(half[ig[x]]) + half[ig2[x]])) << 8) |
                         uint32_t(blue[ib[x]]);
        }
    }
    return true;
}

} // namespace kov
