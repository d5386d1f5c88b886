#pragma once
// Plain C loops the benchmarks compare against: what one would write for the
// job without any care for speed, compiled with the project's flags.
#include <cstddef>

namespace kov::bench {

// One pass for the minimum and the maximum.
__attribute__((noinline)) inline void referenceMinMax(const float* p, std::size_t n, float* lo, float* hi)
{
    float mn = p[0], mx = p[0];
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] < mn)
            mn = p[i];
        if (p[i] > mx)
            mx = p[i];
    }
    *lo = mn;
    *hi = mx;
}

} // namespace kov::bench
