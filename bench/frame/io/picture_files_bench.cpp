// Saving and loading a picture as AST (single values and 16-bit) and TIFF
// through the entry points the program uses, side by side in one run, at the
// largest chip's size (3072 x 2048) and at 8k x 8k, on tmpfs (/dev/shm) and
// on disk. Loading includes what every load computes: the statistics and the
// star centre of the whole picture. Saving replaces the file through a
// temporary file flushed to disk.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

#include "bench/support/bench_pictures.h"
#include "frame/io/picture_files.h"
#include "frame/record/ccd_frame.h"
#include "platform/program.h"
#include "platform/services.h"
#include "platform/testing/fixed_answer_ui.h"

namespace {

std::string scratch(benchmark::State& state, const char* ext)
{
    const std::filesystem::path root =
        state.range(2) == 0 ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    return (root / ("kov_bench_" + std::to_string(::getpid()) + "_" + std::to_string(state.range(0)) + ext))
        .string();
}

struct Session {
    Session()
    {
        kov::keepFrameMemory();
        kov::services().ui = std::make_shared<kov::FixedAnswerUi>(kov::MsgResult::No);
    }
    kov::ScopedProgram program;
};

kov::CCDFrame& picture(int32_t w, int32_t h, int32_t type)
{
    static std::map<int64_t, kov::CCDFrame> cache;
    kov::CCDFrame& f = cache[(int64_t{w} << 32 | h) * 64 + type];
    if (f.Width == 0) {
        f = kov::bench::cameraFrame(w, h);
        f.PicType = type;
    }
    return f;
}

void setBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0) * state.range(1) * 4);
}

void save(benchmark::State& state, int32_t type, const char* ext)
{
    Session session;
    kov::CCDFrame& f =
        picture(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)), type);
    const std::string file = scratch(state, ext);
    for (auto _ : state)
        if (!kov::SaveCCDFrame(f, file))
            state.SkipWithError("not saved");
    setBytes(state);
    std::remove(file.c_str());
}

void load(benchmark::State& state, int32_t type, const char* ext)
{
    Session session;
    kov::CCDFrame& f =
        picture(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)), type);
    const std::string file = scratch(state, ext);
    kov::SaveCCDFrame(f, file);
    for (auto _ : state) {
        kov::CCDFrame g = kov::LoadCCDFrame(file);
        if (!g.holdsPicture())
            state.SkipWithError("no picture");
        benchmark::DoNotOptimize(g.CenterX);
    }
    setBytes(state);
    std::remove(file.c_str());
}

// Load divided by save, each iteration one save and one load of the same
// file: the two share whatever the machine does meanwhile, so the ratio holds
// steady on a busy machine where separate runs of each drift apart.
void loadOverSave(benchmark::State& state, int32_t type, const char* ext)
{
    Session session;
    kov::CCDFrame& f =
        picture(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)), type);
    const std::string file = scratch(state, ext);
    using Clock = std::chrono::steady_clock;
    Clock::duration saving{}, loading{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!kov::SaveCCDFrame(f, file))
            state.SkipWithError("not saved");
        const auto t1 = Clock::now();
        kov::CCDFrame g = kov::LoadCCDFrame(file);
        const auto t2 = Clock::now();
        if (!g.holdsPicture())
            state.SkipWithError("no picture");
        benchmark::DoNotOptimize(g.CenterX);
        saving += t1 - t0;
        loading += t2 - t1;
    }
    if (saving.count() > 0)
        state.counters["load_per_save"] =
            std::chrono::duration<double>(loading) / std::chrono::duration<double>(saving);
    std::remove(file.c_str());
}

void BM_SaveAstFloat(benchmark::State& s)
{
    save(s, kov::pictype::Single, ".ast");
}
void BM_LoadAstFloat(benchmark::State& s)
{
    load(s, kov::pictype::Single, ".ast");
}
void BM_SaveAstWord(benchmark::State& s)
{
    save(s, kov::pictype::Word, ".ast");
}
void BM_LoadAstWord(benchmark::State& s)
{
    load(s, kov::pictype::Word, ".ast");
}
void BM_SaveTiff(benchmark::State& s)
{
    save(s, kov::pictype::Single, ".tif");
}
void BM_LoadTiff(benchmark::State& s)
{
    load(s, kov::pictype::Single, ".tif");
}

void sizesAndPlaces(benchmark::internal::Benchmark* b)
{
    for (int64_t where : {0, 1}) {
        b->Args({3072, 2048, where});
        b->Args({8192, 8192, where});
    }
    b->ArgNames({"w", "h", "disk"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_SaveAstFloat)->Apply(sizesAndPlaces);
BENCHMARK(BM_LoadAstFloat)->Apply(sizesAndPlaces);
BENCHMARK(BM_SaveAstWord)->Apply(sizesAndPlaces);
BENCHMARK(BM_LoadAstWord)->Apply(sizesAndPlaces);
BENCHMARK(BM_SaveTiff)->Apply(sizesAndPlaces);
BENCHMARK(BM_LoadTiff)->Apply(sizesAndPlaces);

// The ratio on the memory disk, where the file system's own cost is least.
void sizesInMemory(benchmark::internal::Benchmark* b)
{
    b->Args({3072, 2048, 0})->Args({8192, 8192, 0});
    b->ArgNames({"w", "h", "disk"})->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK_CAPTURE(loadOverSave, AstFloat, kov::pictype::Single, ".ast")->Apply(sizesInMemory);
BENCHMARK_CAPTURE(loadOverSave, AstWord, kov::pictype::Word, ".ast")->Apply(sizesInMemory);
BENCHMARK_CAPTURE(loadOverSave, Tiff, kov::pictype::Single, ".tif")->Apply(sizesInMemory);

} // namespace
