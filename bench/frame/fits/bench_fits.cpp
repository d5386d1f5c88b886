// Writing and reading a 3072 x 2048 frame as 16-bit FITS: ours against cfitsio
// on the same pixels, the same BITPIX and the same scaling, in the same folder.
// Our reader also computes the statistics and display limits of the picture,
// which cfitsio's does not (BM_ReadCfitsio/statistics:1 adds the same to
// cfitsio's side); our writer replaces a file through a temporary file and a rename.
#include <benchmark/benchmark.h>
#include <fitsio.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "frame/fits/fits_reader.h"
#include "frame/fits/fits_writer.h"
#include "frame/stats/frame_stats.h"
#include "platform/program.h"
#include "platform/services.h"

namespace {

constexpr int kWidth = 3072;
constexpr int kHeight = 2048;

std::string benchDir()
{
    static const std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() / "kov_bench_fits";
        std::filesystem::create_directories(d);
        return d.string();
    }();
    return dir;
}

// A camera-like picture: bias, gradient and noise, 0 ... 65535.
kov::CCDFrame benchFrame()
{
    kov::CCDFrame f;
    f.resizePicture(kWidth, kHeight);
    f.PicType = kov::pictype::Single;
    f.FlipSaveModus = -1;
    f.DisplayRange = -1;
    std::mt19937 rng(42);
    std::normal_distribution<float> noise(0, 30);
    float* p = f.mutablePixels();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            p[static_cast<size_t>(y) * kWidth + x] =
                std::clamp(1000.0f + x * 5 + y * 3 + noise(rng), 0.0f, 65535.0f);
    kov::setMaxMin(f);
    f.markValid();
    return f;
}

struct Fixture {
    kov::ScopedProgram program;
    kov::CCDFrame frame = benchFrame();
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void checkStatus(benchmark::State& state, int status)
{
    if (status != 0) {
        char text[FLEN_STATUS];
        fits_get_errstatus(status, text);
        state.SkipWithError(text);
    }
}

void cfitsioWrite(benchmark::State& state, const kov::CCDFrame& frame, const std::string& path)
{
    int status = 0;
    fitsfile* file = nullptr;
    const std::string name = "!" + path; // "!" replaces an existing file
    fits_create_file(&file, name.c_str(), &status);
    long axes[2] = {frame.Width, frame.Height};
    fits_create_img(file, SHORT_IMG, 2, axes, &status);
    double bscale = frame.BSCALE, bzero = frame.BZERO;
    fits_write_key(file, TDOUBLE, "BZERO", &bzero, nullptr, &status);
    fits_write_key(file, TDOUBLE, "BSCALE", &bscale, nullptr, &status);
    fits_set_bscale(file, bscale, bzero, &status);
    fits_write_img(file, TFLOAT, 1, static_cast<LONGLONG>(frame.Pixels.size()),
                   const_cast<float*>(frame.pixels()), &status);
    fits_close_file(file, &status);
    checkStatus(state, status);
}

void BM_WriteFIT(benchmark::State& state)
{
    Fixture& fx = fixture();
    const std::string path = benchDir() + "/ours_new.fit";
    for (auto _ : state) {
        state.PauseTiming();
        std::remove(path.c_str()); // a new file, as a series writes them
        state.ResumeTiming();
        if (!kov::WriteFIT(fx.frame, path))
            state.SkipWithError("WriteFIT failed");
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kWidth) * kHeight * 2);
}

// Over an existing file: the old file stays until the new one is complete.
void BM_WriteFITReplace(benchmark::State& state)
{
    Fixture& fx = fixture();
    const std::string path = benchDir() + "/ours.fit";
    for (auto _ : state)
        if (!kov::WriteFIT(fx.frame, path))
            state.SkipWithError("WriteFIT failed");
    state.SetBytesProcessed(state.iterations() * int64_t(kWidth) * kHeight * 2);
}

void BM_WriteCfitsio(benchmark::State& state)
{
    Fixture& fx = fixture();
    kov::WriteFIT(fx.frame, benchDir() + "/ours.fit"); // the same scaling as ours
    const std::string path = benchDir() + "/cfitsio_new.fit";
    for (auto _ : state) {
        state.PauseTiming();
        std::remove(path.c_str());
        state.ResumeTiming();
        cfitsioWrite(state, fx.frame, path);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kWidth) * kHeight * 2);
}

void BM_ReadFIT(benchmark::State& state)
{
    Fixture& fx = fixture();
    const std::string path = benchDir() + "/ours.fit";
    kov::WriteFIT(fx.frame, path);
    for (auto _ : state) {
        kov::CCDFrame f = kov::readFitsFile(path);
        if (!f.holdsPicture())
            state.SkipWithError("ReadFIT failed");
        benchmark::DoNotOptimize(f.pixels());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kWidth) * kHeight * 2);
}

void BM_ReadCfitsio(benchmark::State& state)
{
    Fixture& fx = fixture();
    const std::string path = benchDir() + "/cfitsio.fit";
    kov::WriteFIT(fx.frame, benchDir() + "/ours.fit");
    cfitsioWrite(state, fx.frame, path);
    const bool withStatistics = state.range(0) != 0;
    for (auto _ : state) {
        int status = 0;
        fitsfile* file = nullptr;
        fits_open_file(&file, path.c_str(), READONLY, &status);
        int bitpix = 0, naxis = 0;
        long axes[2] = {0, 0};
        fits_get_img_param(file, 2, &bitpix, &naxis, axes, &status);
        kov::CCDFrame f;
        f.resizePicture(static_cast<int32_t>(axes[0]), static_cast<int32_t>(axes[1]));
        int anyNull = 0;
        fits_read_img(file, TFLOAT, 1, axes[0] * axes[1], nullptr, f.mutablePixels(), &anyNull, &status);
        fits_close_file(file, &status);
        checkStatus(state, status);
        if (withStatistics)
            kov::setMaxMin(f);
        benchmark::DoNotOptimize(f.pixels());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kWidth) * kHeight * 2);
}

// What the reader adds beyond cfitsio's work: the statistics and display limits.
void BM_ReadStatistics(benchmark::State& state)
{
    Fixture& fx = fixture();
    kov::CCDFrame f = fx.frame;
    f.mutablePixels();
    for (auto _ : state) {
        kov::setMaxMin(f);
        benchmark::DoNotOptimize(f.MaxPix);
    }
}

} // namespace

BENCHMARK(BM_ReadStatistics)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteFIT)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteFITReplace)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteCfitsio)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadFIT)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadCfitsio)
    ->ArgName("statistics")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
