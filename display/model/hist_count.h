#pragma once
// The pixel loops of the histograms: a row of values turned into bin numbers
// in a plain loop the compiler vectorises (scale, half-to-even rounding by the
// 2^23 trick, clamp, convert), then a scalar pass that counts them into a few
// interleaved tables so that runs of equal values do not wait on each other.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kov {

// idx[k] = round_half_even(src[k * stride] * mul - sub) + 1, clamped to
// 0 ... last + 2: 0 stands for every value below bin 0 (and NaN), last + 2 for
// every value above bin `last`, so 1 ... last + 1 are the bins themselves.
inline void histIndexRow(const float* __restrict src, int32_t n, int32_t stride, float mul, float sub,
                         float last, int32_t* __restrict idx)
{
    constexpr float kTwo23 = 8388608.0f;
    const float hi = last + 1.0f;
    for (int32_t k = 0; k < n; ++k) {
        const float v = src[static_cast<std::ptrdiff_t>(k) * stride] * mul - sub;
        const float a = v < 0.0f ? -v : v;
        const float s = v < 0.0f ? -kTwo23 : kTwo23;
        // Floats from 2^23 on are whole numbers already.
        float r = a < kTwo23 ? (v + s) - s : v;
        r = r > -1.0f ? r : -1.0f; // NaN compares false and lands below
        r = r < hi ? r : hi;
        idx[k] = static_cast<int32_t>(r) + 1;
    }
}

// Counts bin numbers from histIndexRow into `lanes` interleaved tables of
// `width` entries each (table t at counts[t * width]).
inline void histCountRow(const int32_t* __restrict idx, int32_t n, uint32_t* __restrict counts,
                         std::size_t width, int lanes)
{
    int32_t k = 0;
    if (lanes == 4) {
        uint32_t* t0 = counts;
        uint32_t* t1 = counts + width;
        uint32_t* t2 = counts + 2 * width;
        uint32_t* t3 = counts + 3 * width;
        for (; k + 3 < n; k += 4) {
            ++t0[idx[k]];
            ++t1[idx[k + 1]];
            ++t2[idx[k + 2]];
            ++t3[idx[k + 3]];
        }
    }
    for (; k < n; ++k)
        ++counts[idx[k]];
}

// Counts a whole picture (or every `step`-th pixel of every `step`-th row) into
// last + 3 bins as histIndexRow numbers them.
class HistCounter {
public:
    // `last`: number of the last bin.
    explicit HistCounter(int64_t last);
    void countRows(const float* pixels, int32_t width, int32_t height, int32_t step, float mul, float sub);
    // The sum of the tables; entry 0 below the bins, entry last + 2 above.
    std::vector<uint32_t> totals() const;

private:
    int64_t last_;
    std::size_t width_;
    int lanes_;
    std::vector<uint32_t> counts_;
};

} // namespace kov
