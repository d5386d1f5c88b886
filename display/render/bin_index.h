#pragma once
// The per-pixel half of the table-driven renderers: one row of values turned
// into table indices in a plain loop the compiler vectorises (subtract,
// multiply, clamp, convert, two blends); the table lookups follow in a second,
// equally plain loop.
#include <cstdint>

namespace kov {

// idx[x] = round((src[x] - lo) * scale) clamped to 0 ... last; NaN gives
// nanIndex; a value at or above limit gives topIndex.
inline void binIndexRow(const float* __restrict src, int32_t n, float lo, float scale, int32_t last,
                        int32_t* __restrict idx, int32_t nanIndex, float limit, int32_t topIndex)
{
    const float lastF = static_cast<float>(last);
    for (int32_t x = 0; x < n; ++x) {
        const float p = src[x];
        float f = (p - lo) * scale + 0.5f;
        f = f > 0.0f ? f : 0.0f;
        f = f < lastF ? f : lastF;
        int32_t i = static_cast<int32_t>(f);
        i = p >= limit ? topIndex : i;
        idx[x] = p == p ? i : nanIndex;
    }
}

// The same row straight through a table of colours: out[x] = table[index of
// src[x]], one lookup per pixel and nothing written but the picture's row.
void mapRowThroughTable(const float* src, int32_t n, float lo, float scale, int32_t last, int32_t nanIndex,
                        float limit, int32_t topIndex, const uint32_t* table, uint32_t* out);

} // namespace kov
