// Flips, quarter turns and statistics of the largest chip's picture (3072 x 2048):
// each should run at memory speed (at most 15 ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "core/settings/settings.h"
#include "frame/ops/frame_ops.h"
#include "frame/record/frame_globals.h"
#include "frame/stats/frame_stats.h"
#include "platform/program.h"

namespace {

constexpr int32_t W = 3072;
constexpr int32_t H = 2048;

kov::CCDFrame chipPicture(int32_t planes = 1)
{
    kov::CCDFrame f;
    f.resizePicture(W, H);
    f.PiCount = planes;
    std::mt19937 rng(42);
    std::normal_distribution<float> noise(1000.0f, 30.0f);
    float* p = f.mutablePixels();
    for (std::size_t i = 0; i < f.Pixels.size(); ++i)
        p[i] = noise(rng);
    f.markValid();
    return f;
}

void BM_FlipInPlace(benchmark::State& state)
{
    kov::ScopedProgram program;
    kov::CCDFrame f = chipPicture();
    const int32_t mode = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        kov::CCDFlipOperation(f, mode);
        benchmark::DoNotOptimize(f.pixels());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(W) * H * 4 * 2);
}
BENCHMARK(BM_FlipInPlace)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A quarter turn into the hand-over frame of a new window (no window installed),
// with the program's allocator setting for picture arrays.
void BM_QuarterTurn(benchmark::State& state)
{
    kov::keepFrameMemory();
    kov::ScopedProgram program;
    kov::CCDFrame f = chipPicture();
    const int32_t mode = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        kov::CCDFlipOperation(f, mode);
        benchmark::DoNotOptimize(kov::frameGlobals().objCCDTempFrame.pixels());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(W) * H * 4 * 2);
}
BENCHMARK(BM_QuarterTurn)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

// The turn of the pixels alone, into an array that already exists.
void BM_TurnPixels(benchmark::State& state)
{
    const kov::CCDFrame f = chipPicture();
    kov::PixelBuffer out;
    out.allocate(H, W);
    float* dst = out.mutableData();
    const int32_t mode = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        kov::turnQuarter(mode, W, H, 1, f.pixels(), dst);
        benchmark::DoNotOptimize(dst);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(W) * H * 4 * 2);
}
BENCHMARK(BM_TurnPixels)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

// What every new picture of this size costs before any pixel is computed: a
// fresh zeroed array (the part of a quarter turn that is not the turn itself).
void BM_NewPictureArray(benchmark::State& state)
{
    for (auto _ : state) {
        kov::CCDFrame f;
        f.resizePicture(H, W);
        benchmark::DoNotOptimize(f.pixels());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(W) * H * 4);
}
BENCHMARK(BM_NewPictureArray)->Unit(benchmark::kMillisecond);

void BM_SetMaxMin(benchmark::State& state)
{
    kov::ScopedProgram program;
    kov::CCDFrame f = chipPicture();
    f.DisplayRange = 1;
    kov::settings().CutMaxValue = 0.2f;
    kov::settings().CutMinValue = 0.1f;
    for (auto _ : state) {
        kov::setMaxMin(f);
        benchmark::DoNotOptimize(f.AutoMax);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(W) * H * 4);
}
BENCHMARK(BM_SetMaxMin)->Unit(benchmark::kMillisecond);

void BM_SubPicGuideWindow(benchmark::State& state)
{
    kov::ScopedProgram program;
    kov::CCDFrame f = chipPicture();
    for (auto _ : state) {
        kov::CCDFrame sub = kov::getSubPic(f, 1001, 1064, 801, 864);
        benchmark::DoNotOptimize(sub.pixels());
    }
}
BENCHMARK(BM_SubPicGuideWindow)->Unit(benchmark::kMicrosecond);

} // namespace
