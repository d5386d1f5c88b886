#include "display/render/grey_render.h"

#include "display/render/bin_index.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace kov {
namespace {

constexpr float kLastGreyBin = static_cast<float>(kGreyBins - 1);

double gammaCurve(double u, double gamma)
{
    if (gamma == 0)
        return u;
    return std::expm1(gamma * u) / std::expm1(gamma);
}

int levelOf(double g)
{
    const double v = std::nearbyint(255.0 * g);
    return static_cast<int>(std::clamp(v, 0.0, 255.0));
}

// The picture through a table of kGreyBins colours (each the palette colour of
// its display level) followed by the colour for the limit (level 255, index
// kGreyBins) and for NaN (entry 256, index kGreyBins + 1): one lookup per
// pixel. The pixels of a picture occupy a small part of the table, which then
// stays in the first-level cache.
void mapThroughTable(const float* pixels, int32_t width, int32_t height, float lo, float scale, float limit,
                     const uint16_t* levels, const Palette& palette, uint32_t* out, std::ptrdiff_t outStride)
{
    std::vector<uint32_t> colours(kGreyBins + 2);
    for (int b = 0; b < kGreyBins + 2; ++b)
        colours[static_cast<std::size_t>(b)] = packColour(palette[levels[b]]);
    for (int32_t y = 0; y < height; ++y) {
        const float* src = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        uint32_t* dst = out + static_cast<std::ptrdiff_t>(height - 1 - y) * outStride;
        mapRowThroughTable(src, width, lo, scale, kGreyBins - 1, kGreyBins + 1, limit, kGreyBins,
                           colours.data(), dst);
    }
}

std::vector<uint16_t> levelTable()
{
    std::vector<uint16_t> table(kGreyBins + 2);
    table[kGreyBins] = 255;
    table[kGreyBins + 1] = 256;
    return table;
}

} // namespace

int greyLevel(float value, float displayMax, float displayMin, float gamma, float limit)
{
    if (std::isnan(value))
        return 256;
    if (value >= limit)
        return 255;
    double r = double(displayMax) - double(displayMin);
    if (r == 0)
        r = 65536;
    const double u = std::clamp((double(value) - double(displayMin)) / r, 0.0, 1.0);
    return levelOf(gammaCurve(u, gamma));
}

void GetBMPfromCCD(const float* pixels, int32_t width, int32_t height, float displayMax, float displayMin,
                   float gamma, float limit, const Palette& palette, uint32_t* out, std::ptrdiff_t outStride)
{
    if (!pixels || !out || width <= 0 || height <= 0)
        return;
    float r = displayMax - displayMin;
    if (r == 0 || !std::isfinite(r))
        r = 65536;
    std::vector<uint16_t> table = levelTable();
    for (int b = 0; b < kGreyBins; ++b)
        table[b] = static_cast<uint16_t>(levelOf(gammaCurve(double(b) / kLastGreyBin, gamma)));
    // A negative range (black point above white point) runs the table backwards:
    // the clamp then holds u in 0 ... 1 all the same.
    const float scale = kLastGreyBin / r;
    mapThroughTable(pixels, width, height, displayMin, scale, limit, table.data(), palette, out, outStride);
}

void GetHistBMPfromCCD(const float* pixels, int32_t width, int32_t height, float dataMax, float dataMin,
                       float limit, const Palette& palette, uint32_t* out, std::ptrdiff_t outStride)
{
    if (!pixels || !out || width <= 0 || height <= 0)
        return;
    const float lo = dataMin - 1.0f;
    float r = (dataMax - 1.0f) - lo;
    if (!(r > 0) || !std::isfinite(r))
        r = 1;
    const float scale = kLastGreyBin / r;
    // NaN pixels land in the extra last slot and are not counted.
    std::vector<uint32_t> count(kGreyBins + 1, 0);
    std::vector<int32_t> idx(static_cast<std::size_t>(width));
    for (int32_t y = 0; y < height; ++y) {
        binIndexRow(pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width), width, lo, scale,
                    kGreyBins - 1, idx.data(), kGreyBins, std::numeric_limits<float>::infinity(), 0);
        for (int32_t x = 0; x < width; ++x)
            ++count[idx[x]];
    }
    count[kGreyBins] = 0;
    uint64_t total = 0;
    for (uint32_t c : count)
        total += c;
    uint64_t first = 0;
    for (uint32_t c : count) {
        if (c) {
            first = c;
            break;
        }
    }
    std::vector<uint16_t> table = levelTable();
    uint64_t cum = 0;
    const double span = total > first ? double(total - first) : 1.0;
    for (int b = 0; b < kGreyBins; ++b) {
        cum += count[b];
        const double g = cum > first ? double(cum - first) / span : 0.0;
        table[b] = static_cast<uint16_t>(levelOf(g));
    }
    mapThroughTable(pixels, width, height, lo, scale, limit, table.data(), palette, out, outStride);
}

} // namespace kov
