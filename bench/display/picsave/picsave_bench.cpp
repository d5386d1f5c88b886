// Saving the displayed picture as JPEG (what "Speichern unter" does for a
// .jpg), at the largest chip's size (3072 x 2048) and at 8k x 8k, beside
// libjpeg-turbo's own cjpeg writing the same pixels from a PPM file at the
// same quality (90) and full chroma resolution (1x1). Both write to tmpfs
// (/dev/shm), so the comparison is of the encoding paths, not of a disk.
// Each iteration runs one of each, so their ratio (save_per_cjpeg) holds on
// a busy machine; cjpeg's time includes starting it.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include <QImage>

#include "bench/support/bench_pictures.h"
#include "core/settings/settings.h"
#include "display/picsave/picture_save.h"
#include "display/render/render.h"
#include "frame/stats/frame_stats.h"
#include "platform/program.h"

extern char** environ;

namespace {

std::string scratch(benchmark::State& state, const char* name)
{
    return "/dev/shm/kov_bench_picsave_" + std::to_string(::getpid()) + "_" + std::to_string(state.range(0)) +
           name;
}

QImage displayed(benchmark::State& state)
{
    const auto w = static_cast<int32_t>(state.range(0)), h = static_cast<int32_t>(state.range(1));
    kov::CCDFrame f = kov::bench::cameraFrame(w, h);
    kov::setMaxMin(f, 0.1f, 1.0f);
    f.ColTable = "S";
    return kov::renderFrame(f);
}

// The same pixels as a binary PPM, the input cjpeg reads.
bool writePpm(const QImage& img, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << img.width() << " " << img.height() << "\n255\n";
    const QImage rgb = img.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < rgb.height(); ++y)
        out.write(reinterpret_cast<const char*>(rgb.constScanLine(y)), std::streamsize{rgb.width()} * 3);
    return static_cast<bool>(out);
}

bool runCjpeg(const std::string& in, const std::string& out)
{
    std::string args[] = {"cjpeg", "-quality", "90", "-sample", "1x1", "-outfile", out, in};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), args[4].data(),
                    args[5].data(), args[6].data(), args[7].data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "cjpeg", nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void setBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0) * state.range(1) * 4);
}

void BM_SaveJpeg(benchmark::State& state)
{
    kov::ScopedProgram program;
    const QImage img = displayed(state);
    const std::string out = scratch(state, ".jpg");
    for (auto _ : state)
        kov::SaveDisplayedAsJPG(img, out);
    std::remove(out.c_str());
    setBytes(state);
}

void BM_SaveJpegOverCjpeg(benchmark::State& state)
{
    kov::ScopedProgram program;
    const QImage img = displayed(state);
    const std::string ppm = scratch(state, ".ppm"), ours = scratch(state, ".jpg"),
                      theirs = scratch(state, "_cjpeg.jpg");
    if (!writePpm(img, ppm))
        state.SkipWithError("the PPM file was not written");
    using Clock = std::chrono::steady_clock;
    Clock::duration saving{}, reference{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        kov::SaveDisplayedAsJPG(img, ours);
        const auto t1 = Clock::now();
        if (!runCjpeg(ppm, theirs)) {
            state.SkipWithError("cjpeg (libjpeg-turbo-progs) did not run");
            break;
        }
        const auto t2 = Clock::now();
        saving += t1 - t0;
        reference += t2 - t1;
    }
    if (reference.count() > 0)
        state.counters["save_per_cjpeg"] =
            std::chrono::duration<double>(saving) / std::chrono::duration<double>(reference);
    for (const std::string& f : {ppm, ours, theirs})
        std::remove(f.c_str());
    setBytes(state);
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Args({3072, 2048})
        ->Args({8192, 8192})
        ->ArgNames({"w", "h"})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

} // namespace

BENCHMARK(BM_SaveJpeg)->Apply(sizes);
BENCHMARK(BM_SaveJpegOverCjpeg)->Apply(sizes);
