#include "display/render/grey_render.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kov {
namespace {

constexpr float kLastBin = static_cast<float>(kGreyBins - 1);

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

// One pass over the picture through a table of bin colours: bin = (P - lo) * scale
// rounded and clamped to the table; NaN and the limit are selects, not branches
// that depend on the data's history.
void mapThroughTable(const float* pixels, int32_t width, int32_t height, float lo, float scale, float limit,
                     const uint32_t* table, uint32_t top, uint32_t nan, uint32_t* out,
                     std::ptrdiff_t outStride)
{
    const bool useLimit = limit < 1e30f;
    for (int32_t y = 0; y < height; ++y) {
        const float* src = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        uint32_t* dst = out + static_cast<std::ptrdiff_t>(height - 1 - y) * outStride;
        for (int32_t x = 0; x < width; ++x) {
            const float p = src[x];
            float f = (p - lo) * scale + 0.5f;
            f = f > 0.0f ? f : 0.0f; // NaN becomes 0 here, replaced below
            f = f < kLastBin ? f : kLastBin;
            uint32_t c = table[static_cast<int32_t>(f)];
            if (useLimit)
                c = p >= limit ? top : c;
            dst[x] = p == p ? c : nan;
        }
    }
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
    std::vector<uint32_t> table(kGreyBins);
    for (int b = 0; b < kGreyBins; ++b)
        table[b] = packColour(palette[levelOf(gammaCurve(double(b) / kLastBin, gamma))]);
    // A negative range (black point above white point) runs the table backwards:
    // the clamp then holds u in 0 ... 1 all the same.
    const float scale = kLastBin / r;
    mapThroughTable(pixels, width, height, displayMin, scale, limit, table.data(), packColour(palette[255]),
                    packColour(palette[256]), out, outStride);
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
    const float scale = kLastBin / r;
    std::vector<uint32_t> count(kGreyBins, 0);
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < n; ++i) {
        const float p = pixels[i];
        float f = (p - lo) * scale + 0.5f;
        f = f > 0.0f ? f : 0.0f;
        f = f < kLastBin ? f : kLastBin;
        count[static_cast<int32_t>(f)] += p == p ? 1u : 0u;
    }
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
    std::vector<uint32_t> table(kGreyBins);
    uint64_t cum = 0;
    const double span = total > first ? double(total - first) : 1.0;
    for (int b = 0; b < kGreyBins; ++b) {
        cum += count[b];
        const double g = cum > first ? double(cum - first) / span : 0.0;
        table[b] = packColour(palette[levelOf(g)]);
    }
    mapThroughTable(pixels, width, height, lo, scale, limit, table.data(), packColour(palette[255]),
                    packColour(palette[256]), out, outStride);
}

} // namespace kov
