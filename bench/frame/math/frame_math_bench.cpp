// Two pictures of the largest chip (3072 x 2048) combined pixel by pixel, the
// statistics recomputed as every operation does: each should run at memory
// speed (at most 15 ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "frame/math/frame_math.h"
#include "frame/stats/frame_stats.h"
#include "platform/program.h"

namespace {

constexpr int32_t W = 3072;
constexpr int32_t H = 2048;

kov::CCDFrame chipPicture(float level, unsigned seed)
{
    kov::CCDFrame f;
    f.resizePicture(W, H);
    f.PiCount = 1;
    f.PicType = 32;
    std::mt19937 rng(seed);
    std::normal_distribution<float> noise(level, 30.0f);
    float* p = f.mutablePixels();
    for (std::size_t i = 0; i < f.Pixels.size(); ++i)
        p[i] = noise(rng);
    f.markValid();
    return f;
}

// The whole operation, statistics included. Codes: 11 sum, 12 difference
// (swapped, as from the menu), 13 quotient (swapped), 15 running mean, 16 flat field.
// Operations that keep the level stable are used, so the values stay alike
// through every iteration.
void BM_FramesOperation(benchmark::State& state)
{
    kov::ScopedProgram program;
    const int32_t code = static_cast<int32_t>(state.range(0));
    kov::CCDFrame a = chipPicture(1000.0f, 1);
    const kov::CCDFrame b = chipPicture(code == 11 || code == 12 ? 0.0f : 1000.0f, 2);
    for (auto _ : state) {
        float factor = 2;
        const bool ok = kov::CCDFramesOperation(a, b, code, factor, code == 12 || code == 13);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(a.pixels());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(W) * H * 4 * 3);
}
BENCHMARK(BM_FramesOperation)->Arg(11)->Arg(12)->Arg(13)->Arg(15)->Arg(16)->Unit(benchmark::kMillisecond);

// setMaxMin alone, to subtract from the figures above.
void BM_SetMaxMin(benchmark::State& state)
{
    kov::ScopedProgram program;
    kov::CCDFrame a = chipPicture(1000.0f, 1);
    for (auto _ : state) {
        kov::setMaxMin(a);
        benchmark::DoNotOptimize(a.MaxPix);
    }
}
BENCHMARK(BM_SetMaxMin)->Unit(benchmark::kMillisecond);

// A constant on the whole picture (the value given, nothing asked).
void BM_MathOperationInvert(benchmark::State& state)
{
    kov::ScopedProgram program;
    kov::CCDFrame a = chipPicture(1000.0f, 1);
    for (auto _ : state) {
        float v = 0;
        kov::CCDMathOperation(a, 17, v);
        benchmark::DoNotOptimize(a.pixels());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(W) * H * 4 * 2);
}
BENCHMARK(BM_MathOperationInvert)->Unit(benchmark::kMillisecond);

} // namespace
