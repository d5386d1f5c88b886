// FITS write and read, ours against cfitsio on the same pixels, the same
// BITPIX and the same scaling, side by side in one run: at the largest chip's
// size (3072 x 2048) and at 8k x 8k, on tmpfs (/dev/shm) and on disk (the
// system's temporary folder).
//
// Write: ours replaces the file through a temporary file, flushes it to disk,
// renames it and flushes the folder; cfitsio writes the file and is then
// flushed to disk too. Both write a new file each round, as a series does.
// Read: ours gives the pixels and the statistics every loaded picture needs
// (range, positions, automatic display limits); cfitsio's side is its read
// plus a plain C pass for the minimum and maximum.
#include <benchmark/benchmark.h>
#include <fitsio.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "bench/support/bench_pictures.h"
#include "bench/support/bench_references.h"
#include "frame/fits/fits_reader.h"
#include "frame/fits/fits_writer.h"
#include "frame/io/picture_files.h"
#include "frame/stats/frame_stats.h"
#include "platform/program.h"
#include "platform/services.h"
#include "platform/testing/fixed_answer_ui.h"

namespace {

using kov::CCDFrame;

// Argument 2: 0 tmpfs, 1 disk.
std::string benchDir(int64_t where)
{
    const std::filesystem::path root =
        where == 0 ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    const auto d = root / ("kov_bench_fits_" + std::to_string(::getpid()));
    std::error_code ec; // a folder that cannot be made fails the write, which is reported
    std::filesystem::create_directories(d, ec);
    return d.string();
}

struct Picture {
    // A failed save or read shows its error box; here it is answered, and the
    // benchmark reports the failure instead of ending.
    Picture() { kov::services().ui = std::make_shared<kov::FixedAnswerUi>(); }
    kov::ScopedProgram program;
    CCDFrame frame;
};

Picture& picture(int32_t w, int32_t h, kov::bench::Scene scene = kov::bench::Scene::Stars)
{
    static std::map<std::tuple<int32_t, int32_t, kov::bench::Scene>, Picture> cache;
    Picture& p = cache[{w, h, scene}];
    if (p.frame.Width == 0) {
        p.frame = kov::bench::cameraFrame(w, h, 1, scene);
        kov::setMaxMin(p.frame);
    }
    return p;
}

std::string fileName(benchmark::State& state, const char* who)
{
    return benchDir(state.range(2)) + "/" + who + "_" + std::to_string(state.range(0)) + "x" +
           std::to_string(state.range(1)) + ".fit";
}

// The files of a round go as soon as it ends (8k files are 128 MB each).
void removeFiles(benchmark::State& state)
{
    for (const char* who : {"ours", "ours_new", "cfitsio", "cfitsio_new"})
        std::remove(fileName(state, who).c_str());
    std::error_code ec;
    std::filesystem::remove(benchDir(state.range(2)), ec);
}

void checkStatus(benchmark::State& state, int status)
{
    if (status != 0) {
        char text[FLEN_STATUS];
        fits_get_errstatus(status, text);
        state.SkipWithError(text);
    }
}

void flushToDisk(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void cfitsioWrite(benchmark::State& state, const CCDFrame& frame, const std::string& path)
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

// cfitsio's read of a whole picture as single values (a failure is reported).
CCDFrame cfitsioReadFloat(benchmark::State& state, const std::string& path)
{
    int status = 0;
    fitsfile* file = nullptr;
    fits_open_file(&file, path.c_str(), READONLY, &status);
    int bitpix = 0, naxis = 0;
    long axes[2] = {0, 0};
    fits_get_img_param(file, 2, &bitpix, &naxis, axes, &status);
    CCDFrame f;
    f.resizePictureForOverwrite(static_cast<int32_t>(axes[0]), static_cast<int32_t>(axes[1]));
    int anyNull = 0;
    fits_read_img(file, TFLOAT, 1, axes[0] * axes[1], nullptr, f.mutablePixels(), &anyNull, &status);
    fits_close_file(file, &status);
    checkStatus(state, status);
    return f;
}

void setBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0) * state.range(1) * 2);
}

void BM_WriteFIT(benchmark::State& state)
{
    Picture& p = picture(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    const std::string path = fileName(state, "ours_new");
    for (auto _ : state) {
        state.PauseTiming();
        std::remove(path.c_str());
        state.ResumeTiming();
        if (!kov::WriteFIT(p.frame, path))
            state.SkipWithError("WriteFIT failed");
    }
    removeFiles(state);
    setBytes(state);
}

void BM_WriteCfitsioFsync(benchmark::State& state)
{
    Picture& p = picture(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    if (!kov::WriteFIT(p.frame, fileName(state, "ours"))) // the same scaling as ours
        state.SkipWithError("not written (disk full?)");
    const std::string path = fileName(state, "cfitsio_new");
    for (auto _ : state) {
        state.PauseTiming();
        std::remove(path.c_str());
        state.ResumeTiming();
        cfitsioWrite(state, p.frame, path);
        flushToDisk(path);
    }
    removeFiles(state);
    setBytes(state);
}

void BM_ReadFIT(benchmark::State& state)
{
    Picture& p = picture(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    const std::string path = fileName(state, "ours");
    if (!kov::WriteFIT(p.frame, path))
        state.SkipWithError("the file to read was not written (disk full?)");
    for (auto _ : state) {
        CCDFrame f = kov::readFitsFile(path);
        if (!f.holdsPicture())
            state.SkipWithError("ReadFIT failed");
        benchmark::DoNotOptimize(f.AutoMax);
    }
    removeFiles(state);
    setBytes(state);
}

void BM_ReadCfitsioMinMax(benchmark::State& state)
{
    Picture& p = picture(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    const std::string path = fileName(state, "cfitsio");
    if (!kov::WriteFIT(p.frame, fileName(state, "ours")))
        state.SkipWithError("the file to read was not written (disk full?)");
    else
        cfitsioWrite(state, p.frame, path);
    for (auto _ : state) {
        CCDFrame f = cfitsioReadFloat(state, path);
        kov::bench::referenceMinMax(f.pixels(), f.Pixels.size(), &f.MinPix, &f.MaxPix);
        benchmark::DoNotOptimize(f.MaxPix);
    }
    removeFiles(state);
    setBytes(state);
}

// "Öffnen" of a FITS picture (LoadCCDFrame: the pixels, the statistics and the
// star centre) divided by cfitsio's bare float read of the same pixels, each
// iteration one of each, so the ratio holds on a busy machine. Argument 3: the
// picture, 0 with stars, 1 a dark, 2 a flat (Scene).
void BM_OpenOverCfitsioRead(benchmark::State& state)
{
    Picture& p = picture(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)),
                         static_cast<kov::bench::Scene>(state.range(3)));
    const std::string ours = fileName(state, "ours");
    const std::string theirs = fileName(state, "cfitsio");
    if (!kov::WriteFIT(p.frame, ours))
        state.SkipWithError("the file to read was not written (disk full?)");
    else
        cfitsioWrite(state, p.frame, theirs);
    using Clock = std::chrono::steady_clock;
    Clock::duration opening{}, reading{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        CCDFrame f = kov::LoadCCDFrame(ours);
        const auto t1 = Clock::now();
        if (!f.holdsPicture())
            state.SkipWithError("LoadCCDFrame failed");
        benchmark::DoNotOptimize(f.CenterX);
        CCDFrame g = cfitsioReadFloat(state, theirs);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(g.mutablePixels());
        opening += t1 - t0;
        reading += t2 - t1;
    }
    if (reading.count() > 0)
        state.counters["open_per_cfitsio_read"] =
            std::chrono::duration<double>(opening) / std::chrono::duration<double>(reading);
    removeFiles(state);
    setBytes(state);
}

void sizesAndPlaces(benchmark::internal::Benchmark* b)
{
    for (int64_t where : {0, 1}) {
        b->Args({3072, 2048, where});
        b->Args({8192, 8192, where});
    }
    b->ArgNames({"w", "h", "disk"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

void sizesPlacesAndScenes(benchmark::internal::Benchmark* b)
{
    for (int64_t scene : {0, 1, 2})
        for (int64_t where : {0, 1}) {
            b->Args({3072, 2048, where, scene});
            b->Args({8192, 8192, where, scene});
        }
    b->ArgNames({"w", "h", "disk", "scene"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(BM_WriteFIT)->Apply(sizesAndPlaces);
BENCHMARK(BM_WriteCfitsioFsync)->Apply(sizesAndPlaces);
BENCHMARK(BM_ReadFIT)->Apply(sizesAndPlaces);
BENCHMARK(BM_ReadCfitsioMinMax)->Apply(sizesAndPlaces);
BENCHMARK(BM_OpenOverCfitsioRead)->Apply(sizesPlacesAndScenes);
