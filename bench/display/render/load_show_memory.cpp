// Peak memory of loading and showing an 8192 x 8192 picture, against what it
// cannot do without: the frame (4 bytes a pixel) and its display picture (4
// bytes a pixel). A fresh program state loads a FITS file from tmpfs through
// the program's loader (statistics and star centre included), renders it and
// paints it into a window-sized view at the zoom that fits it; the process's
// peak resident memory is reset before the load (Linux /proc/self/clear_refs)
// and read afterwards. Freed picture memory is given back to the system first,
// so nothing kept from writing the file helps the load.
//
// Counters: peak_over_start_MB (the growth of the peak during load and show),
// frame_and_picture_MB, and ratio = their quotient (at most 1.10 is the goal).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include <malloc.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "bench/support/bench_pictures.h"
#include "core/settings/settings.h"
#include "display/render/color_table.h"
#include "display/render/render.h"
#include "display/zoom/zoom_paint.h"
#include "frame/fits/fits_writer.h"
#include "frame/io/picture_files.h"
#include "platform/program.h"
#include "platform/services.h"
#include "platform/testing/fixed_answer_ui.h"

namespace {

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
double statusKb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':')
            return std::stod(line.substr(n + 1));
    return 0;
}

void BM_LoadAndShowPeakMemory(benchmark::State& state)
{
    const auto w = static_cast<int32_t>(state.range(0)), h = static_cast<int32_t>(state.range(1));
    kov::ScopedProgram program;
    kov::keepFrameMemory();
    kov::services().ui = std::make_shared<kov::FixedAnswerUi>(kov::MsgResult::No);
    kov::settings().ColTable = "S";
    kov::BuildColorTable();
    const std::string file = "/dev/shm/kov_bench_memory_" + std::to_string(::getpid()) + ".fit";
    {
        kov::CCDFrame f = kov::bench::cameraFrame(w, h);
        if (!kov::WriteFIT(f, file))
            state.SkipWithError("not written");
    }
    double peakMb = 0, startMb = 0, loadMs = 0, renderMs = 0;
    for (auto _ : state) {
        kov::releasePictureMemory();
        malloc_trim(0);
        startMb = statusKb("VmRSS") / 1024;
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from here
        {
            const auto t0 = std::chrono::steady_clock::now();
            kov::CCDFrame frame = kov::LoadCCDFrame(file);
            if (!frame.holdsPicture())
                state.SkipWithError("not loaded");
            const auto t1 = std::chrono::steady_clock::now();
            const QImage picture = kov::renderFrame(frame);
            const auto t2 = std::chrono::steady_clock::now();
            loadMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
            renderMs = std::chrono::duration<double, std::milli>(t2 - t1).count();
            kov::ZoomPainter painter;
            painter.setPicture(picture);
            QImage view(1200, 800, QImage::Format_RGB32);
            const double zoom = std::min(1200.0 / w, 800.0 / h);
            QPainter p(&view);
            painter.paint(p, view.rect(), QPointF(0, 0), QSizeF(w * zoom, h * zoom));
            p.end();
            benchmark::DoNotOptimize(view.constBits());
            peakMb = statusKb("VmHWM") / 1024;
        }
    }
    std::remove(file.c_str());
    const double needed = 2.0 * 4.0 * w * h / (1024.0 * 1024.0);
    state.counters["peak_over_start_MB"] = peakMb - startMb;
    state.counters["frame_and_picture_MB"] = needed;
    state.counters["ratio"] = (peakMb - startMb) / needed;
    state.counters["load_ms"] = loadMs;
    state.counters["render_ms"] = renderMs;
}

} // namespace

BENCHMARK(BM_LoadAndShowPeakMemory)
    ->Args({8192, 8192})
    ->Args({3072, 2048})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
