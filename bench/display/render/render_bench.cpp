// Rendering a frame to its display picture (range, gamma, colour table) at the
// largest chip's size (3072 x 2048) and at 8k x 8k, side by side in one run
// with the plain C loop one would write for it (each pixel scaled, clamped and
// looked up in a 256-colour table) and with a copy of the picture's bytes; and
// painting the visible part of a picture at the zoom extremes.
#include <cstring>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "bench/support/bench_main.h"
#include "bench/support/bench_pictures.h"
#include "core/settings/settings.h"
#include "display/render/color_table.h"
#include "display/render/render.h"
#include "display/zoom/zoom_paint.h"
#include "frame/io/picture_files.h"
#include "frame/stats/frame_stats.h"
#include "platform/program.h"

namespace {

kov::CCDFrame picture(benchmark::State& state, int planes = 1)
{
    const auto w = static_cast<int32_t>(state.range(0)), h = static_cast<int32_t>(state.range(1));
    kov::CCDFrame f;
    if (planes == 1) {
        f = kov::bench::cameraFrame(w, h);
    } else {
        f.resizePicture(w, h * planes);
        for (int p = 0; p < planes; ++p)
            kov::bench::fillCameraPicture(f.mutablePixels() + static_cast<size_t>(p) * w * h, w, h, 1 + p);
        f.PiCount = planes;
        f.markValid();
    }
    kov::setMaxMin(f, 0.1f, 1.0f);
    f.Min = 950;
    f.Max = 1300;
    return f;
}

// A picture surface in the same memory the renderer draws into (picture
// memory, reused and backed by large pages), so the loops compare alike.
QImage surface(int32_t w, int32_t h)
{
    void* block = kov::takePictureMemory(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, false);
    return QImage(
        static_cast<uchar*>(block), w, h, 4 * static_cast<qsizetype>(w), QImage::Format_RGB32,
        [](void* p) { kov::givePictureMemory(p); }, block);
}

void setBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0) * state.range(1) * 4);
}

// Drawn over the window's picture, as a window's picture is redrawn (the first
// drawing, which takes the picture's memory, happens before the timing).
void renderLoop(benchmark::State& state, kov::CCDFrame& f)
{
    QImage img = kov::renderFrame(f);
    for (auto _ : state) {
        img = kov::renderFrame(f, std::move(img));
        benchmark::DoNotOptimize(img.constBits());
    }
    setBytes(state);
}

void BM_RenderGrey(benchmark::State& state)
{
    kov::ScopedProgram program;
    kov::settings().ColTable = "S";
    kov::BuildColorTable();
    kov::CCDFrame f = picture(state);
    renderLoop(state, f);
}

void BM_RenderGreyGammaFalseColour(benchmark::State& state)
{
    kov::ScopedProgram program;
    kov::settings().ColTable = "F";
    kov::BuildColorTable();
    kov::CCDFrame f = picture(state);
    f.Log = -2.0f;
    renderLoop(state, f);
}

void BM_RenderGreyHistogram(benchmark::State& state)
{
    kov::ScopedProgram program;
    kov::settings().ColTable = "S";
    kov::BuildColorTable();
    kov::pictureDisplayLink().DisplayRange = kov::displayrange::Histogram;
    kov::CCDFrame f = picture(state);
    renderLoop(state, f);
}

void BM_RenderColourGamma(benchmark::State& state)
{
    kov::ScopedProgram program;
    auto& s = kov::settings();
    s.RotFaktor = s.GruenFaktor = s.BlauFaktor = 1;
    kov::CCDFrame f = picture(state, 3);
    f.Log = 1.5f;
    renderLoop(state, f);
}

// The reference: every pixel scaled into 0 ... 255, clamped, and looked up in
// a table of 256 colours; rows bottom up as the display picture has them.
__attribute__((noinline)) void referenceRender(const float* p, int w, int h, float lo, float hi,
                                               const uint32_t* table, uint32_t* out)
{
    const float scale = 255.0f / (hi - lo);
    for (int y = 0; y < h; ++y) {
        const float* src = p + static_cast<size_t>(y) * w;
        uint32_t* dst = out + static_cast<size_t>(h - 1 - y) * w;
        for (int x = 0; x < w; ++x) {
            float v = (src[x] - lo) * scale;
            if (v < 0)
                v = 0;
            if (v > 255)
                v = 255;
            dst[x] = table[static_cast<int>(v)];
        }
    }
}

void BM_ReferenceTableLoop(benchmark::State& state)
{
    kov::CCDFrame f = picture(state);
    uint32_t table[256];
    for (uint32_t i = 0; i < 256; ++i)
        table[i] = 0xFF000000u | i << 16 | i << 8 | i;
    QImage img = surface(f.Width, f.Height);
    img.fill(0u); // its memory taken before the timing, as the renderer's
    for (auto _ : state) {
        referenceRender(f.pixels(), f.Width, f.Height, f.Min, f.Max, table,
                        reinterpret_cast<uint32_t*>(img.bits()));
        benchmark::DoNotOptimize(img.constBits());
    }
    setBytes(state);
}

// The floor: copying the frame's bytes into a picture of the same size.
void BM_CopyBaseline(benchmark::State& state)
{
    kov::CCDFrame f = picture(state);
    QImage img = surface(f.Width, f.Height);
    img.fill(0u);
    for (auto _ : state) {
        std::memcpy(img.bits(), f.pixels(), f.Pixels.size() * sizeof(float));
        benchmark::DoNotOptimize(img.constBits());
    }
    setBytes(state);
}

// One paint of a 1200 x 800 view of the largest chip's picture at the given zoom (percent).
void BM_PaintView(benchmark::State& state)
{
    kov::ScopedProgram program;
    kov::settings().ColTable = "S";
    kov::BuildColorTable();
    kov::CCDFrame f = kov::bench::cameraFrame(3072, 2048);
    kov::setMaxMin(f);
    const QImage picture = kov::renderFrame(f);
    const double zoom = static_cast<double>(state.range(0));
    kov::ZoomPainter painter;
    painter.setPicture(picture);
    QImage screen(1200, 800, QImage::Format_RGB32);
    const QSizeF shown(picture.width() * zoom / 100.0, picture.height() * zoom / 100.0);
    // The view sits in the middle of the zoomed picture.
    const QPointF origin(600 - shown.width() / 2, 400 - shown.height() / 2);
    for (auto _ : state) {
        QPainter p(&screen);
        painter.paint(p, QRect(0, 0, 1200, 800), origin, shown);
        p.end();
        benchmark::DoNotOptimize(screen.constBits());
    }
}

} // namespace

BENCHMARK(BM_RenderGrey)
    ->Apply(kov::bench::pictureSizes<benchmark::internal::Benchmark>)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceTableLoop)
    ->Apply(kov::bench::pictureSizes<benchmark::internal::Benchmark>)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyBaseline)
    ->Apply(kov::bench::pictureSizes<benchmark::internal::Benchmark>)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderGreyGammaFalseColour)
    ->Apply(kov::bench::pictureSizes<benchmark::internal::Benchmark>)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderGreyHistogram)
    ->Apply(kov::bench::pictureSizes<benchmark::internal::Benchmark>)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderColourGamma)->Args({3072, 2048})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintView)->Arg(1600)->Arg(100)->Arg(50)->Arg(6)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return kov::bench::runBenchmarks(argc, argv);
}
