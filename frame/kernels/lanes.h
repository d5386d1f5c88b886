#pragma once
// Eight lanes of pixels for the pixel loops: GCC's vector types, which the
// compiler maps onto whatever vector registers the processor has (two SSE
// registers, or one AVX register in a function compiled for it with
// [[gnu::target_clones("avx2", "default")]]). The values are passed by
// reference, never returned, so a function of either kind can use them.
#include <cstdint>
#include <cstring>

namespace kov::lanes {

using F8 = float __attribute__((vector_size(32)));
using I8 = int32_t __attribute__((vector_size(32)));
inline constexpr int kCount = 8;

[[gnu::always_inline]] inline void load(F8& v, const float* p)
{
    std::memcpy(&v, p, sizeof v);
}

[[gnu::always_inline]] inline void store(int32_t* p, const I8& v)
{
    std::memcpy(p, &v, sizeof v);
}

[[gnu::always_inline]] inline void fill(F8& v, float x)
{
    for (int l = 0; l < kCount; ++l)
        v[l] = x;
}

} // namespace kov::lanes
