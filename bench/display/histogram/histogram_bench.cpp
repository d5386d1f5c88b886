// The full histogram of the largest chip's frame (3072 x 2048), as a 16-bit
// star field, as a float frame reaching below 0 (bins counted from MinPix),
// and a flat frame whose pixels all fall into one bin; and the coarse
// histogram that follows every preview.
#include <algorithm>
#include <random>

#include <benchmark/benchmark.h>

#include "display/model/histogram.h"
#include "platform/program.h"

namespace {

constexpr int kW = 3072;
constexpr int kH = 2048;

kov::CCDFrame frame(float mean, float sigma)
{
    kov::CCDFrame f;
    f.resizePicture(kW, kH);
    std::mt19937 rng(3);
    std::normal_distribution<float> noise(mean, sigma);
    float* p = f.mutablePixels();
    for (std::size_t i = 0; i < f.Pixels.size(); ++i)
        p[i] = sigma > 0 ? std::round(noise(rng)) : mean;
    std::uniform_int_distribution<int> pos(0, kW * kH - 1);
    for (int s = 0; s < 4000 && sigma > 0; ++s)
        p[pos(rng)] = 20000.0f + s * 10.0f;
    f.markValid();
    const auto [lo, hi] = std::minmax_element(p, p + f.Pixels.size());
    f.MinPix = *lo;
    f.MaxPix = *hi;
    return f;
}

void fullHistogramOf(benchmark::State& state, const kov::CCDFrame& f)
{
    kov::ScopedProgram program;
    for (auto _ : state) {
        kov::HistogrammDaten h = kov::fullHistogram(f);
        benchmark::DoNotOptimize(h.Bins.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * int64_t(sizeof(float)));
}

void BM_FullHistogram16Bit(benchmark::State& state)
{
    fullHistogramOf(state, frame(1000.0f, 30.0f));
}
BENCHMARK(BM_FullHistogram16Bit)->Unit(benchmark::kMillisecond);

void BM_FullHistogramFromMinPix(benchmark::State& state)
{
    fullHistogramOf(state, frame(-200.0f, 300.0f));
}
BENCHMARK(BM_FullHistogramFromMinPix)->Unit(benchmark::kMillisecond);

void BM_FullHistogramOneValue(benchmark::State& state)
{
    fullHistogramOf(state, frame(1000.0f, 0.0f));
}
BENCHMARK(BM_FullHistogramOneValue)->Unit(benchmark::kMillisecond);

void BM_CoarseHistogram(benchmark::State& state)
{
    kov::ScopedProgram program;
    const kov::CCDFrame f = frame(1000.0f, 30.0f);
    for (auto _ : state) {
        kov::CalcMiniHistogram(f, "1");
        benchmark::DoNotOptimize(kov::objHistogramm().Bins.data());
    }
}
BENCHMARK(BM_CoarseHistogram)->Unit(benchmark::kMillisecond);

} // namespace
