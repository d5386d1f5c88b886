#include "display/render/colour_render.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kov {
namespace {

constexpr float kLastBin = static_cast<float>(kColourBins - 1);

uint8_t clampRound(double v)
{
    if (!(v > 0))
        return 0;
    if (v > 255)
        return 255;
    return static_cast<uint8_t>(std::nearbyint(v));
}

struct BinMap {
    float lo = 0;
    float scale = 0;
    double step = 0; // value per bin
    int32_t operator()(float p) const
    {
        float f = (p - lo) * scale + 0.5f;
        f = f > 0.0f ? f : 0.0f;
        f = f < kLastBin ? f : kLastBin;
        return static_cast<int32_t>(f);
    }
    double value(int b) const { return double(lo) + b * step; }
};

// One channel of one plane through an 8-bit table into byte `shift` of each record.
void channelPass(const float* plane, int32_t width, int32_t h, const BinMap& map, const uint8_t* table,
                 int shift, uint32_t* out, std::ptrdiff_t outStride)
{
    const uint32_t mask = ~(0xFFu << shift);
    for (int32_t y = 0; y < h; ++y) {
        const float* src = plane + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        uint32_t* dst = out + static_cast<std::ptrdiff_t>(h - 1 - y) * outStride;
        for (int32_t x = 0; x < width; ++x)
            dst[x] = (dst[x] & mask) | (uint32_t(table[map(src[x])]) << shift);
    }
}

} // namespace

double colourChannelValue(double p, double max, double min, double gamma)
{
    double range = max - min;
    if (range == 0)
        range = 65536;
    if (gamma == 0)
        return (p - min) * 255.0 / range;
    const double scale = 255.0 * gamma / (std::expm1(gamma) * range);
    const double t = p * gamma / range;
    const double growth = t == 0 ? 1.0 : std::expm1(t) / t;
    return growth * scale * (p - min);
}

bool renderColourPlanes(const CCDFrame& frame, int32_t planeHeight, const ColourFactors& factors,
                        uint32_t* out, std::ptrdiff_t outStride)
{
    const int32_t planes = frame.PiCount;
    const int32_t w = frame.Width;
    const int32_t h = planeHeight;
    if ((planes != 3 && planes != 4) || !frame.sizeMatchesPixels() || h <= 0 ||
        static_cast<int64_t>(h) * planes > frame.Height)
        return false;

    const double lo = std::min(double(frame.MinPix), double(frame.Min));
    const double hi = std::max(double(frame.MaxPix), double(frame.Max));
    BinMap map;
    map.lo = static_cast<float>(lo);
    map.step = hi > lo ? (hi - lo) / kLastBin : 0.0;
    map.scale = hi > lo ? static_cast<float>(kLastBin / (hi - lo)) : 0.0f;

    std::vector<double> v(kColourBins);
    for (int b = 0; b < kColourBins; ++b)
        v[b] = colourChannelValue(map.value(b), frame.Max, frame.Min, frame.Log);

    std::vector<uint8_t> table(kColourBins);
    const float* px = frame.pixels();
    const std::size_t planeSize = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    auto pass = [&](float factor, const float* plane, int shift) {
        for (int b = 0; b < kColourBins; ++b)
            table[b] = clampRound(v[b] * factor);
        channelPass(plane, w, h, map, table.data(), shift, out, outStride);
    };
    pass(factors.red, px, 16);
    pass(factors.blue, px + 2 * planeSize, 0);
    if (planes == 3) {
        pass(factors.green, px + planeSize, 8);
        return true;
    }
    // Two green planes: the mean of both values, then the factor.
    std::vector<float> half(kColourBins);
    for (int b = 0; b < kColourBins; ++b)
        half[b] = static_cast<float>(v[b] * 0.5 * factors.green);
    const float* g1 = px + planeSize;
    const float* g2 = px + 3 * planeSize;
    for (int32_t y = 0; y < h; ++y) {
        const float* a = g1 + static_cast<std::size_t>(y) * w;
        const float* c = g2 + static_cast<std::size_t>(y) * w;
        uint32_t* dst = out + static_cast<std::ptrdiff_t>(h - 1 - y) * outStride;
        for (int32_t x = 0; x < w; ++x)
            dst[x] = (dst[x] & 0xFFFF00FFu) |
                     (uint32_t(clampRound(double(half[map(a[x])]) + half[map(c[x])])) << 8);
    }
    return true;
}

} // namespace kov
