/*
 * Turns a row of samples into colours through a table, lanes::kCount pixels at a time. The pixels
 * left over go through binIndexRow, so both paths must keep the same index rules. The table needs
 * valid entries at nanIndex and topIndex too, as these are looked up unchecked.
 */
#include "display/render/bin_index.h"

#include <cstring>

#include "frame/kernels/lanes.h"

namespace kov {

[[gnu::target_clones("avx2", "default")]] void mapRowThroughTable(const float* src, int32_t n, float lo,
                                                                  float scale, int32_t last, int32_t nanIndex,
                                                                  float limit, int32_t topIndex,
                                                                  const uint32_t* table, uint32_t* out)
{
    using lanes::F8;
    using lanes::I8;
    F8 vlo, vscale, half, zero, lastF, vlimit;
    lanes::fill(vlo, lo);
    lanes::fill(vscale, scale);
    lanes::fill(half, 0.5f);
    lanes::fill(zero, 0.0f);
    lanes::fill(lastF, static_cast<float>(last));
    lanes::fill(vlimit, limit);
    I8 vnan, vtop;
    for (int l = 0; l < lanes::kCount; ++l) {
        vnan[l] = nanIndex;
        vtop[l] = topIndex;
    }
    int32_t x = 0;
    for (; x + lanes::kCount <= n; x += lanes::kCount) {
        F8 p;
        lanes::load(p, src + x);
        // Adding a half makes the later truncation round: with lo 0 and scale 255, 0.5 becomes
        // 128.
        F8 f = (p - vlo) * vscale + half;
        // A NaN fails this comparison and becomes 0, so the conversion to integer gets a number in
        // range.
        f = f > zero ? f : zero;
        f = f < lastF ? f : lastF;
        I8 i = __builtin_convertvector(f, I8);
        i = p >= vlimit ? vtop : i;
        i = p == p ? i : vnan;
#pragma GCC unroll 8
        for (int l = 0; l < lanes::kCount; ++l)
            out[x + l] = table[i[l]];
    }
    if (x < n) {
        int32_t idx[lanes::kCount];
        binIndexRow(src + x, n - x, lo, scale, last, idx, nanIndex, limit, topIndex);
        for (int32_t k = 0; k < n - x; ++k)
            out[x + k] = table[idx[k]];
    }
}

} // namespace kov
