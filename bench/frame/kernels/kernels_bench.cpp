// Budgets on the largest chip (3072 x 2048): extremes and automatic limits
// <= 10 ms each, the star centre in a 64 x 64 guide window <= 50 us.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "frame/kernels/kernels.h"

using namespace kov;

namespace {

// Times single kernels on made-up pictures held in memory, so no file access counts. Most run on
// one shared whole-chip picture of noise and bright single pixels; the guide window with a star
// and the bytes to decode are made by the benchmarks that need them. Inputs and output buffers are
// ready before each timed loop, and fixed seeds keep the pixel values the same from run to run.
constexpr int32_t kW = 3072, kH = 2048;

// Built on the first call and then shared, so no benchmark may change it.
const std::vector<float>& fullFrame()
{
    static const std::vector<float> p = [] {
        std::vector<float> v(static_cast<size_t>(kW) * kH);
        std::mt19937 rng(11);
        std::normal_distribution<float> sky(1200.0f, 40.0f);
        for (float& x : v)
            x = sky(rng);
        // Draws may hit the same pixel twice, so 200 is the upper limit of bright pixels.
        for (int i = 0; i < 200; ++i)
            v[static_cast<size_t>(rng() % v.size())] = 65535.0f;
        return v;
    }();
    return p;
}

std::vector<float> guideWindow()
{
    std::vector<float> p(64 * 64);
    std::mt19937 rng(3);
    std::normal_distribution<float> n(0.0f, 100.0f);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The star lies between pixels, at x 31.3, y 33.6. At pixel (31, 34) r2 is 0.09 + 0.16
            // = 0.25, giving about 1000 + 4846 before noise.
            const double r2 = (x - 31.3) * (x - 31.3) + (y - 33.6) * (y - 33.6);
            p[static_cast<size_t>(y) * 64 + x] = static_cast<float>(1000 + 5000 * std::exp(-r2 / 8) + n(rng));
        }
    return p;
}

void BM_GetPicMaxMin(benchmark::State& state)
{
    const auto& p = fullFrame();
    for (auto _ : state)
        benchmark::DoNotOptimize(GetPicMaxMin(p.data(), kW, kH));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kW * kH * 4);
}
BENCHMARK(BM_GetPicMaxMin)->Unit(benchmark::kMillisecond);

void BM_GetAutoMinMax(benchmark::State& state)
{
    const auto& p = fullFrame();
    // The limits need the extremes as input; found here, they stay out of the timing.
    const PicMaxMin mm = GetPicMaxMin(p.data(), kW, kH);
    for (auto _ : state)
        benchmark::DoNotOptimize(GetAutoMinMax(p.data(), kW, kH, mm.max, mm.min, 0.1f, 0.5f));
}
BENCHMARK(BM_GetAutoMinMax)->Unit(benchmark::kMillisecond);

void BM_GetFourierCenter64(benchmark::State& state)
{
    const auto p = guideWindow();
    for (auto _ : state)
        benchmark::DoNotOptimize(GetFourierCenter(p.data(), 64, 64));
}
BENCHMARK(BM_GetFourierCenter64)->Unit(benchmark::kMicrosecond);

// A dark (noise and hot pixels, no star) on the largest chip: the box search,
// which leaves out no piece of such a picture, and the whole centre.
void BM_StarPeakSearchDark(benchmark::State& state)
{
    const auto& p = fullFrame();
    for (auto _ : state) {
        // A new search each round, so peaks from one round cannot carry into the next.
        StarPeakSearch search(p.data(), kW, kH);
        search.add(0, p.size());
        benchmark::DoNotOptimize(search.peaks());
    }
}
BENCHMARK(BM_StarPeakSearchDark)->Unit(benchmark::kMillisecond);

void BM_GetFourierCenterDark(benchmark::State& state)
{
    const auto& p = fullFrame();
    for (auto _ : state)
        benchmark::DoNotOptimize(GetFourierCenter(p.data(), kW, kH));
}
BENCHMARK(BM_GetFourierCenterDark)->Unit(benchmark::kMillisecond);

void BM_FITFloat2Byte(benchmark::State& state)
{
    const auto& p = fullFrame();
    std::vector<uint8_t> d(p.size() * 2);
    for (auto _ : state) {
        FITFloat2Byte(kW, kH, 1.0f, 32768.0f, p.data(), d.data());
        // The result lies in the buffer, so the compiler must take memory as used.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FITFloat2Byte)->Unit(benchmark::kMillisecond);

void BM_FITByte2Float16(benchmark::State& state)
{
    // With equal bytes each 16-bit value is 0x5A5A (23130) in either byte order.
    std::vector<uint8_t> d(static_cast<size_t>(kW) * kH * 2, 0x5A);
    std::vector<float> p(static_cast<size_t>(kW) * kH);
    for (auto _ : state) {
        FITByte2Float(kW, kH, 2, 1.0f, 32768.0f, p.data(), d.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FITByte2Float16)->Unit(benchmark::kMillisecond);

} // namespace
