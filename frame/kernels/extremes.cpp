#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "frame/kernels/kernels.h"

namespace kov {

PicMaxMin GetPicMaxMin(const float* pixels, int32_t width, int32_t height)
{
    PicMaxMin r;
    if (!pixels || width <= 0 || height <= 0)
        return r;
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // One pass in blocks: the block extremes are a branch-free reduction the
    // compiler vectorises; only a block that improves on the best so far is
    // remembered, and at the end the first position is looked up in that block.
    constexpr std::size_t kBlock = 4096, kLanes = 8;
    float mx = -std::numeric_limits<float>::infinity();
    float mn = std::numeric_limits<float>::infinity();
    std::size_t maxBlock = 0, minBlock = 0;
    for (std::size_t start = 0; start < n; start += kBlock) {
        const std::size_t m = std::min(kBlock, n - start);
        const float* p = pixels + start;
        float lmx[kLanes], lmn[kLanes];
        for (std::size_t l = 0; l < kLanes; ++l) {
            lmx[l] = -std::numeric_limits<float>::infinity();
            lmn[l] = std::numeric_limits<float>::infinity();
        }
        std::size_t i = 0;
        for (; i + kLanes <= m; i += kLanes)
            for (std::size_t l = 0; l < kLanes; ++l) {
                const float v = p[i + l];
                lmx[l] = v > lmx[l] ? v : lmx[l];
                lmn[l] = v < lmn[l] ? v : lmn[l];
            }
        float bmx = -std::numeric_limits<float>::infinity();
        float bmn = std::numeric_limits<float>::infinity();
        for (std::size_t l = 0; l < kLanes; ++l) {
            bmx = lmx[l] > bmx ? lmx[l] : bmx;
            bmn = lmn[l] < bmn ? lmn[l] : bmn;
        }
        for (; i < m; ++i) {
            bmx = p[i] > bmx ? p[i] : bmx;
            bmn = p[i] < bmn ? p[i] : bmn;
        }
        if (bmx > mx) {
            mx = bmx;
            maxBlock = start;
        }
        if (bmn < mn) {
            mn = bmn;
            minBlock = start;
        }
    }
    if (mx < mn) // no numbers at all: all NaN
        return r;
    std::size_t imax = maxBlock, imin = minBlock;
    while (!(pixels[imax] == mx))
        ++imax;
    while (!(pixels[imin] == mn))
        ++imin;
    r.max = mx;
    r.min = mn;
    r.maxX = static_cast<int32_t>(imax % static_cast<std::size_t>(width));
    r.maxY = static_cast<int32_t>(imax / static_cast<std::size_t>(width));
    r.minX = static_cast<int32_t>(imin % static_cast<std::size_t>(width));
    r.minY = static_cast<int32_t>(imin / static_cast<std::size_t>(width));
    return r;
}

AutoLimits GetAutoMinMax(const float* pixels, int32_t width, int32_t height, float largest, float smallest,
                         float cutMaxPercent, float cutMinPercent)
{
    AutoLimits r{largest, smallest};
    if (!pixels || width <= 0 || height <= 0 || !(largest > smallest))
        return r;
    constexpr int kBins = 65536;
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const double lo = smallest, range = static_cast<double>(largest) - smallest;
    const float scale = static_cast<float>(kBins / range);
    const float flo = smallest;
    std::vector<uint32_t> hist(kBins + 1, 0); // the last bin takes NaN and is not counted

    // Bin indices in blocks (vectorised), then the counts.
    constexpr std::size_t kBlock = 1024;
    int32_t idx[kBlock];
    std::size_t counted = 0;
    for (std::size_t start = 0; start < n; start += kBlock) {
        const std::size_t m = std::min(kBlock, n - start);
        const float* p = pixels + start;
        for (std::size_t i = 0; i < m; ++i) {
            float b = (p[i] - flo) * scale;
            // Written so that NaN (0 x infinity when the range is tiny) lands in bin 0.
            b = b >= 0.0f ? b : 0.0f;
            b = b <= static_cast<float>(kBins - 1) ? b : static_cast<float>(kBins - 1);
            idx[i] = p[i] == p[i] ? static_cast<int32_t>(b) : kBins;
        }
        for (std::size_t i = 0; i < m; ++i)
            ++hist[static_cast<std::size_t>(idx[i])];
    }
    for (int b = 0; b < kBins; ++b)
        counted += hist[static_cast<std::size_t>(b)];
    if (counted == 0)
        return r;

    const double binWidth = range / kBins;
    auto clampPercent = [](float p) { return std::clamp(static_cast<double>(p), 0.0, 100.0); };
    // Upper limit: walk down from the top until the cut is reached.
    const double highCut = clampPercent(cutMaxPercent) / 100.0 * static_cast<double>(counted);
    double cum = 0;
    double autoMax = largest;
    for (int b = kBins - 1; b >= 0; --b) {
        const double c = hist[static_cast<std::size_t>(b)];
        if (c > 0 && cum + c >= highCut) {
            autoMax = lo + (b + 1 - (highCut - cum) / c) * binWidth;
            break;
        }
        cum += c;
    }
    const double lowCut = clampPercent(cutMinPercent) / 100.0 * static_cast<double>(counted);
    cum = 0;
    double autoMin = smallest;
    for (int b = 0; b < kBins; ++b) {
        const double c = hist[static_cast<std::size_t>(b)];
        if (c > 0 && cum + c >= lowCut) {
            autoMin = lo + (b + (lowCut - cum) / c) * binWidth;
            break;
        }
        cum += c;
    }
    autoMax = std::clamp(autoMax, lo, static_cast<double>(largest));
    autoMin = std::clamp(autoMin, lo, static_cast<double>(largest));
    if (autoMin > autoMax) // cuts of more than 100 % together: meet in the middle
        autoMin = autoMax = (autoMin + autoMax) / 2;
    r.autoMax = static_cast<float>(autoMax);
    r.autoMin = static_cast<float>(autoMin);
    return r;
}

} // namespace kov
