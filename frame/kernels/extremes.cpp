#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "frame/kernels/kernels.h"
#include "frame/kernels/lanes.h"

namespace kov {

namespace {

constexpr std::size_t kBlock = 4096;
constexpr float kInf = std::numeric_limits<float>::infinity();

using lanes::F8;
using lanes::I8;
constexpr std::size_t kLanes = lanes::kCount;

struct Extremes {
    float max = -kInf;
    float min = kInf;
};

// Lanes into one result; NaN never wins a compare, so it is skipped.
[[gnu::always_inline]] inline Extremes reduce(const F8& mx, const F8& mn, const float* tail,
                                              std::size_t tailCount)
{
    Extremes e;
    for (std::size_t l = 0; l < kLanes; ++l) {
        e.max = mx[l] > e.max ? mx[l] : e.max;
        e.min = mn[l] < e.min ? mn[l] : e.min;
    }
    for (std::size_t i = 0; i < tailCount; ++i) {
        e.max = tail[i] > e.max ? tail[i] : e.max;
        e.min = tail[i] < e.min ? tail[i] : e.min;
    }
    return e;
}

// The extremes of one block.
[[gnu::target_clones("avx2", "default")]] Extremes blockExtremes(const float* p, std::size_t m)
{
    F8 mx, mn, v;
    lanes::fill(mx, -kInf);
    lanes::fill(mn, kInf);
    std::size_t i = 0;
    for (; i + kLanes <= m; i += kLanes) {
        lanes::load(v, p + i);
        mx = v > mx ? v : mx;
        mn = v < mn ? v : mn;
    }
    return reduce(mx, mn, p + i, m - i);
}

// The exact histogram of whole numbers from kGridLow to kGridHigh.
constexpr int32_t kGridLow = -32768;
constexpr int32_t kGridHigh = 65535;
constexpr std::size_t kGridBins = static_cast<std::size_t>(kGridHigh - kGridLow) + 1;

// The extremes of one block and each value's bin (the value itself, as a whole
// number). False when some value is off the grid - a fraction, outside
// kGridLow ... kGridHigh, or NaN; the bins are then of no use.
[[gnu::target_clones("avx2", "default")]] bool blockOnGrid(const float* p, std::size_t m, Extremes& e,
                                                           int32_t* bin)
{
    F8 mx, mn, low, high, v;
    lanes::fill(mx, -kInf);
    lanes::fill(mn, kInf);
    lanes::fill(low, static_cast<float>(kGridLow));
    lanes::fill(high, static_cast<float>(kGridHigh));
    I8 off{};
    std::size_t i = 0;
    for (; i + kLanes <= m; i += kLanes) {
        lanes::load(v, p + i);
        mx = v > mx ? v : mx;
        mn = v < mn ? v : mn;
        F8 c = v > low ? v : low;
        c = c < high ? c : high;
        const I8 k = __builtin_convertvector(c, I8);
        off |= __builtin_convertvector(k, F8) != v;
        lanes::store(bin + i, k);
    }
    e = reduce(mx, mn, p + i, m - i);
    bool onGrid = true;
    for (std::size_t l = 0; l < kLanes; ++l)
        onGrid = onGrid && off[l] == 0;
    for (; i < m; ++i) {
        const float x = p[i];
        const bool inside = x >= static_cast<float>(kGridLow) && x <= static_cast<float>(kGridHigh);
        bin[i] = inside ? static_cast<int32_t>(x) : 0;
        onGrid = onGrid && inside && static_cast<float>(bin[i]) == x;
    }
    return onGrid;
}

struct WordExtremes {
    uint16_t max = 0;
    uint16_t min = 0xFFFF;
};

// The extremes of a block of 16-bit samples (m > 0).
[[gnu::target_clones("avx2", "default")]] WordExtremes blockWordExtremes(const uint16_t* p, std::size_t m)
{
    using U16x16 = uint16_t __attribute__((vector_size(32)));
    constexpr std::size_t lanes = 16;
    U16x16 mx{}, mn, v;
    for (std::size_t l = 0; l < lanes; ++l)
        mn[l] = 0xFFFF;
    std::size_t i = 0;
    for (; i + lanes <= m; i += lanes) {
        std::memcpy(&v, p + i, sizeof v);
        mx = v > mx ? v : mx;
        mn = v < mn ? v : mn;
    }
    WordExtremes e;
    for (std::size_t l = 0; l < lanes; ++l) {
        e.max = std::max(e.max, mx[l]);
        e.min = std::min(e.min, mn[l]);
    }
    for (; i < m; ++i) {
        e.max = std::max(e.max, p[i]);
        e.min = std::min(e.min, p[i]);
    }
    return e;
}

struct ShortExtremes {
    int16_t max = std::numeric_limits<int16_t>::min();
    int16_t min = std::numeric_limits<int16_t>::max();
};

// Big-endian signed 16-bit samples into processor order, with their extremes.
[[gnu::target_clones("avx2", "default")]] void swapWords(const uint8_t* data, std::size_t m, int16_t* out,
                                                         ShortExtremes& e)
{
    using I16x16 = int16_t __attribute__((vector_size(32)));
    using U16x16 = uint16_t __attribute__((vector_size(32)));
    constexpr std::size_t lanes = 16;
    I16x16 mx, mn;
    for (std::size_t l = 0; l < lanes; ++l) {
        mx[l] = e.max;
        mn[l] = e.min;
    }
    std::size_t i = 0;
    for (; i + lanes <= m; i += lanes) {
        U16x16 u;
        std::memcpy(&u, data + 2 * i, sizeof u);
        u = (u << 8) | (u >> 8);
        const I16x16 v = reinterpret_cast<const I16x16&>(u);
        mx = v > mx ? v : mx;
        mn = v < mn ? v : mn;
        std::memcpy(out + i, &v, sizeof v);
    }
    for (std::size_t l = 0; l < lanes; ++l) {
        e.max = std::max(e.max, mx[l]);
        e.min = std::min(e.min, mn[l]);
    }
    for (; i < m; ++i) {
        out[i] = static_cast<int16_t>(static_cast<uint16_t>(data[2 * i] << 8 | data[2 * i + 1]));
        e.max = std::max(e.max, out[i]);
        e.min = std::min(e.min, out[i]);
    }
}

// The first pixel from `from` on that equals v (it is known to be there).
inline std::size_t firstAt(const float* pixels, std::size_t from, float v)
{
    while (!(pixels[from] == v))
        ++from;
    return from;
}

PicMaxMin resultAt(const float* pixels, int32_t width, float mx, float mn, std::size_t maxFrom,
                   std::size_t minFrom)
{
    PicMaxMin r;
    if (mx < mn) // no numbers at all: all NaN
        return r;
    const std::size_t imax = firstAt(pixels, maxFrom, mx);
    const std::size_t imin = firstAt(pixels, minFrom, mn);
    const auto w = static_cast<std::size_t>(width);
    r.max = mx;
    r.min = mn;
    r.maxX = static_cast<int32_t>(imax % w);
    r.maxY = static_cast<int32_t>(imax / w);
    r.minX = static_cast<int32_t>(imin % w);
    r.minY = static_cast<int32_t>(imin / w);
    return r;
}

} // namespace

PicMaxMin GetPicMaxMin(const float* pixels, int32_t width, int32_t height)
{
    if (!pixels || width <= 0 || height <= 0)
        return {};
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Only a block that improves on the best so far is remembered; at the end
    // the first position is looked up in that block.
    float mx = -kInf, mn = kInf;
    std::size_t maxBlock = 0, minBlock = 0;
    for (std::size_t start = 0; start < n; start += kBlock) {
        const Extremes e = blockExtremes(pixels + start, std::min(kBlock, n - start));
        if (e.max > mx) {
            mx = e.max;
            maxBlock = start;
        }
        if (e.min < mn) {
            mn = e.min;
            minBlock = start;
        }
    }
    return resultAt(pixels, width, mx, mn, maxBlock, minBlock);
}

// Copies of the histogram for a large picture; a small one (a guide window)
// is not worth clearing them.
constexpr std::size_t kWays = 4;
constexpr std::size_t kWaysFrom = std::size_t{1} << 18;
constexpr std::ptrdiff_t kGridOffset = -kGridLow;

namespace {

// Counts m bins (values from kGridLow to kGridHigh) into h, h[value] the count
// of that value; with kWays copies, neighbouring pixels go to different copies.
template <typename Bin> void countBins(uint32_t* h, std::size_t ways, const Bin* bin, std::size_t m)
{
    constexpr std::size_t stride = kGridBins;
    std::size_t i = 0;
    if (ways == kWays)
        for (; i + kWays <= m; i += kWays) {
            ++h[bin[i]];
            ++h[stride + bin[i + 1]];
            ++h[2 * stride + bin[i + 2]];
            ++h[3 * stride + bin[i + 3]];
        }
    for (; i < m; ++i)
        ++h[bin[i]];
}

} // namespace

PictureStatistics::PictureStatistics(std::size_t pixels)
    : max_(-kInf), min_(kInf), maxAt_(0), minAt_(0), ways_(pixels >= kWaysFrom ? kWays : 1),
      hist_(ways_ * kGridBins, 0)
{
}

void PictureStatistics::add(const float* pixels, std::size_t n, std::size_t index)
{
    int32_t bin[kBlock];
    // Bins counted from kGridLow: h[value] is the count of that value.
    uint32_t* const h = hist_.data() - kGridLow;
    for (std::size_t done = 0; done < n; done += kBlock) {
        const float* p = pixels + done;
        const std::size_t m = std::min(kBlock, n - done);
        const std::size_t at = index + done;
        Extremes e;
        if (onGrid_ && blockOnGrid(p, m, e, bin)) {
            countBins(h, ways_, bin, m);
        } else {
            if (onGrid_)
                onGrid_ = false; // this block is off the grid: its extremes are in e already
            else
                e = blockExtremes(p, m);
        }
        keepExtremes(e.max, e.min, at);
    }
}

void PictureStatistics::keepExtremes(float max, float min, std::size_t at)
{
    // Pieces may come in any order: among equal extremes the earliest block wins.
    if (max > max_ || (max == max_ && at < maxAt_)) {
        max_ = max;
        maxAt_ = at;
    }
    if (min < min_ || (min == min_ && at < minAt_)) {
        min_ = min;
        minAt_ = at;
    }
}

void PictureStatistics::addWords(const uint8_t* samples, std::size_t n, std::size_t index)
{
    uint16_t word[kBlock];
    uint32_t* const h = hist_.data() - kGridLow;
    // Blocks as add() forms them, so the first positions of the extremes are found alike.
    for (std::size_t done = 0; done < n; done += kBlock) {
        const std::size_t m = std::min(kBlock, n - done);
        std::memcpy(word, samples + 2 * done, 2 * m); // little-endian, as the processor
        const WordExtremes e = blockWordExtremes(word, m);
        if (onGrid_)
            countBins(h, ways_, word, m);
        keepExtremes(static_cast<float>(e.max), static_cast<float>(e.min), index + done);
    }
}

bool PictureStatistics::addBigEndianWords(const uint8_t* samples, std::size_t n, int32_t shift,
                                          std::size_t index)
{
    if (shift < kGridLow - std::numeric_limits<int16_t>::min() ||
        shift > kGridHigh - std::numeric_limits<int16_t>::max())
        return false;
    if (n == 0)
        return true;
    int16_t word[kBlock];
    // h[sample] is the count of the value sample + shift.
    uint32_t* const h = hist_.data() - kGridLow + shift;
    ShortExtremes e;
    for (std::size_t done = 0; done < n; done += kBlock) {
        const std::size_t m = std::min(kBlock, n - done);
        swapWords(samples + 2 * done, m, word, e);
        if (onGrid_)
            countBins(h, ways_, word, m);
    }
    // The piece as one block: its order inside may differ from the picture's.
    keepExtremes(static_cast<float>(e.max + shift), static_cast<float>(e.min + shift), index);
    return true;
}

PicMaxMin PictureStatistics::extremes(const float* pixels, int32_t width) const
{
    if (!pixels || width <= 0)
        return {};
    return resultAt(pixels, width, max_, min_, maxAt_, minAt_);
}

AutoLimits PictureStatistics::autoLimits(const float* pixels, int32_t width, int32_t height,
                                         float cutMaxPercent, float cutMinPercent) const
{
    AutoLimits r{max_ < min_ ? 0.0f : max_, max_ < min_ ? 0.0f : min_};
    if (!pixels || width <= 0 || height <= 0 || !(max_ > min_))
        return r;
    if (!onGrid_)
        return GetAutoMinMax(pixels, width, height, max_, min_, cutMaxPercent, cutMinPercent);
    const std::size_t first = static_cast<std::size_t>(static_cast<int32_t>(min_) + kGridOffset);
    const std::size_t last = static_cast<std::size_t>(static_cast<int32_t>(max_) + kGridOffset);
    // The copies together, over the occupied range only.
    std::vector<uint32_t> count(hist_.begin() + static_cast<std::ptrdiff_t>(first),
                                hist_.begin() + static_cast<std::ptrdiff_t>(last + 1));
    for (std::size_t w = 1; w < ways_; ++w) {
        const uint32_t* h = hist_.data() + w * kGridBins + first;
        for (std::size_t b = 0; b < count.size(); ++b)
            count[b] += h[b];
    }
    uint64_t counted = 0;
    for (uint32_t c : count)
        counted += c;
    auto clampPercent = [](float p) { return std::clamp(static_cast<double>(p), 0.0, 100.0); };
    // The value of the pixel at each cut: walking in from the top (bottom), the
    // first value at which the pixels passed reach the share left out.
    const double highCut = clampPercent(cutMaxPercent) / 100.0 * static_cast<double>(counted);
    const double lowCut = clampPercent(cutMinPercent) / 100.0 * static_cast<double>(counted);
    double cum = 0;
    std::size_t hi = count.size() - 1;
    for (std::size_t b = count.size(); b-- > 0;) {
        cum += count[b];
        if (count[b] > 0 && cum >= highCut) {
            hi = b;
            break;
        }
    }
    cum = 0;
    std::size_t lo = 0;
    for (std::size_t b = 0; b < count.size(); ++b) {
        cum += count[b];
        if (count[b] > 0 && cum >= lowCut) {
            lo = b;
            break;
        }
    }
    double autoMax = static_cast<double>(static_cast<int32_t>(first + hi) - kGridOffset);
    double autoMin = static_cast<double>(static_cast<int32_t>(first + lo) - kGridOffset);
    if (autoMin > autoMax) // cuts of more than 100 % together: meet in the middle
        autoMin = autoMax = (autoMin + autoMax) / 2;
    r.autoMax = static_cast<float>(autoMax);
    r.autoMin = static_cast<float>(autoMin);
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
