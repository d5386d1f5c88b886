// Saving and loading a full frame of the largest chip (3072 x 2048) as AST
// (float and 16-bit) and TIFF, through the same entry points the program uses.
// Loading includes the statistics and the centroid that every load computes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "frame/io/picture_files.h"
#include "frame/record/ccd_frame.h"
#include "platform/program.h"
#include "platform/services.h"
#include "platform/testing/fixed_answer_ui.h"

namespace {

constexpr int32_t kW = 3072;
constexpr int32_t kH = 2048;

kov::CCDFrame cameraFrame(int32_t type)
{
    kov::CCDFrame f;
    f.resizePicture(kW, kH);
    f.PiCount = 1;
    f.PicType = type;
    float* p = f.mutablePixels();
    uint32_t s = 12345;
    for (size_t i = 0; i < f.Pixels.size(); ++i) {
        s = s * 1664525u + 1013904223u;
        p[i] = static_cast<float>(1000 + (s >> 20));
    }
    f.MaxPix = 1000 + 4095;
    f.MinPix = 1000;
    f.markValid();
    return f;
}

std::string scratch(const char* ext)
{
    return (std::filesystem::temp_directory_path() / ("kov_bench_" + std::to_string(::getpid()) + ext))
        .string();
}

void save(benchmark::State& state, int32_t type, const char* ext)
{
    kov::ScopedProgram program;
    kov::services().ui = std::make_shared<kov::FixedAnswerUi>(kov::MsgResult::No);
    kov::CCDFrame f = cameraFrame(type);
    const std::string file = scratch(ext);
    for (auto _ : state)
        benchmark::DoNotOptimize(kov::SaveCCDFrame(f, file));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kW * kH * 4);
    std::remove(file.c_str());
}

void load(benchmark::State& state, int32_t type, const char* ext)
{
    kov::ScopedProgram program;
    kov::services().ui = std::make_shared<kov::FixedAnswerUi>(kov::MsgResult::No);
    kov::CCDFrame f = cameraFrame(type);
    const std::string file = scratch(ext);
    kov::SaveCCDFrame(f, file);
    for (auto _ : state) {
        kov::CCDFrame g = kov::LoadCCDFrame(file);
        if (!g.holdsPicture())
            state.SkipWithError("no picture");
        benchmark::DoNotOptimize(g.pixels());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kW * kH * 4);
    std::remove(file.c_str());
}

void BM_SaveAstFloat(benchmark::State& s)
{
    save(s, kov::pictype::Single, ".ast");
}
void BM_SaveAstWord(benchmark::State& s)
{
    save(s, kov::pictype::Word, ".ast");
}
void BM_SaveTiff(benchmark::State& s)
{
    save(s, kov::pictype::Single, ".tif");
}
void BM_LoadAstFloat(benchmark::State& s)
{
    load(s, kov::pictype::Single, ".ast");
}
void BM_LoadAstWord(benchmark::State& s)
{
    load(s, kov::pictype::Word, ".ast");
}
void BM_LoadTiff(benchmark::State& s)
{
    load(s, kov::pictype::Single, ".tif");
}

BENCHMARK(BM_SaveAstFloat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAstWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTiff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAstFloat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAstWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTiff)->Unit(benchmark::kMillisecond);

} // namespace
