// The measures every loaded picture gets, side by side in one run with the
// plain C loops one would write, at the largest chip's size and at 8k x 8k:
// - the statistics (setMaxMin: range, positions, automatic display limits)
//   against one pass for the minimum, the maximum and a histogram of the counts;
// - the star centre of the whole picture (every load computes it) against
//   one plain pass for the minimum and the maximum.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "bench/support/bench_pictures.h"
#include "bench/support/bench_references.h"
#include "core/settings/settings.h"
#include "frame/kernels/kernels.h"
#include "frame/stats/frame_stats.h"
#include "platform/program.h"

namespace {

using kov::CCDFrame;

const CCDFrame& picture(int32_t w, int32_t h, bool scaled)
{
    static std::map<std::pair<int64_t, bool>, CCDFrame> cache;
    auto& f = cache[{int64_t{w} << 32 | h, scaled}];
    if (f.Width == 0) {
        f = kov::bench::cameraFrame(w, h);
        if (scaled) { // a normalised picture: the values are fractions
            float* p = f.mutablePixels();
            for (std::size_t i = 0; i < f.Pixels.size(); ++i)
                p[i] /= 65535.0f;
        }
    }
    return f;
}

// The reference: one plain pass, minimum, maximum and a 65536-bin histogram.
struct Reference {
    float min, max;
    uint32_t hist[65536];
};
__attribute__((noinline)) void referenceMinMaxHistogram(const float* p, std::size_t n, Reference* r)
{
    std::memset(r->hist, 0, sizeof r->hist);
    float lo = p[0], hi = p[0];
    for (std::size_t i = 0; i < n; ++i) {
        const float v = p[i];
        if (v < lo)
            lo = v;
        if (v > hi)
            hi = v;
        int k = static_cast<int>(v);
        if (k < 0)
            k = 0;
        if (k > 65535)
            k = 65535;
        r->hist[k]++;
    }
    r->min = lo;
    r->max = hi;
}

void setBytes(benchmark::State& state, const CCDFrame& f)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.Pixels.size()) *
                            4);
}

void BM_SetMaxMin(benchmark::State& state)
{
    kov::ScopedProgram program;
    kov::settings().CutMaxValue = 0.1f;
    kov::settings().CutMinValue = 0.5f;
    CCDFrame f = picture(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)), false);
    for (auto _ : state) {
        kov::setMaxMin(f);
        benchmark::DoNotOptimize(f.AutoMax);
    }
    setBytes(state, f);
}

// Fractional values: the automatic limits need their second pass.
void BM_SetMaxMinFractions(benchmark::State& state)
{
    kov::ScopedProgram program;
    kov::settings().CutMaxValue = 0.1f;
    kov::settings().CutMinValue = 0.5f;
    CCDFrame f = picture(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)), true);
    for (auto _ : state) {
        kov::setMaxMin(f);
        benchmark::DoNotOptimize(f.AutoMax);
    }
    setBytes(state, f);
}

void BM_ReferenceMinMaxHistogram(benchmark::State& state)
{
    const CCDFrame& f =
        picture(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)), false);
    auto r = std::make_unique<Reference>();
    for (auto _ : state) {
        referenceMinMaxHistogram(f.pixels(), f.Pixels.size(), r.get());
        benchmark::DoNotOptimize(r->hist);
    }
    setBytes(state, f);
}

void BM_WholeFrameCentre(benchmark::State& state)
{
    const CCDFrame& f =
        picture(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)), false);
    for (auto _ : state)
        benchmark::DoNotOptimize(kov::GetFourierCenter(f.pixels(), f.Width, f.Height));
    setBytes(state, f);
}

void BM_ReferenceMinMax(benchmark::State& state)
{
    const CCDFrame& f =
        picture(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)), false);
    float lo = 0, hi = 0;
    for (auto _ : state) {
        kov::bench::referenceMinMax(f.pixels(), f.Pixels.size(), &lo, &hi);
        benchmark::DoNotOptimize(hi);
    }
    setBytes(state, f);
}

} // namespace

BENCHMARK(BM_WholeFrameCentre)
    ->Apply(kov::bench::pictureSizes<benchmark::internal::Benchmark>)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceMinMax)
    ->Apply(kov::bench::pictureSizes<benchmark::internal::Benchmark>)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetMaxMin)
    ->Apply(kov::bench::pictureSizes<benchmark::internal::Benchmark>)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetMaxMinFractions)
    ->Apply(kov::bench::pictureSizes<benchmark::internal::Benchmark>)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceMinMaxHistogram)
    ->Apply(kov::bench::pictureSizes<benchmark::internal::Benchmark>)
    ->Unit(benchmark::kMillisecond);
