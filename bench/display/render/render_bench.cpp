// Rendering the largest chip's frame (3072 x 2048) with range, gamma and colour
// table, and painting its visible part at the zoom extremes.
#include <cstring>
#include <random>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "core/settings/settings.h"
#include "display/render/color_table.h"
#include "display/render/render.h"
#include "display/zoom/zoom_paint.h"
#include "frame/io/picture_files.h"
#include "frame/stats/frame_stats.h"
#include "platform/program.h"

namespace {

constexpr int kW = 3072;
constexpr int kH = 2048;

kov::CCDFrame starField(int planes)
{
    kov::CCDFrame f;
    f.resizePicture(kW, kH * planes);
    std::mt19937 rng(3);
    std::normal_distribution<float> noise(1000.0f, 30.0f);
    float* p = f.mutablePixels();
    for (std::size_t i = 0; i < f.Pixels.size(); ++i)
        p[i] = noise(rng);
    std::uniform_int_distribution<int> pos(0, kW * kH * planes - 1);
    for (int s = 0; s < 4000; ++s)
        p[pos(rng)] = 20000.0f + s * 10.0f;
    f.PiCount = planes;
    f.markValid();
    kov::setMaxMin(f, 0.1f, 1.0f);
    f.Min = 950;
    f.Max = 1300;
    return f;
}

void BM_RenderGreyGammaFalseColour(benchmark::State& state)
{
    kov::ScopedProgram program;
    kov::settings().ColTable = "F";
    kov::BuildColorTable();
    kov::CCDFrame f = starField(1);
    f.Log = -2.0f;
    QImage img; // drawn over from the second render on, as a window's picture is
    for (auto _ : state) {
        img = kov::renderFrame(f, std::move(img));
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_RenderGreyGammaFalseColour)->Unit(benchmark::kMillisecond);

void BM_RenderGreyHistogram(benchmark::State& state)
{
    kov::ScopedProgram program;
    kov::settings().ColTable = "S";
    kov::BuildColorTable();
    kov::pictureDisplayLink().DisplayRange = kov::displayrange::Histogram;
    kov::CCDFrame f = starField(1);
    QImage img; // drawn over from the second render on, as a window's picture is
    for (auto _ : state) {
        img = kov::renderFrame(f, std::move(img));
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_RenderGreyHistogram)->Unit(benchmark::kMillisecond);

void BM_RenderColourGamma(benchmark::State& state)
{
    kov::ScopedProgram program;
    auto& s = kov::settings();
    s.RotFaktor = s.GruenFaktor = s.BlauFaktor = 1;
    kov::CCDFrame f = starField(3);
    f.Log = 1.5f;
    QImage img; // drawn over from the second render on, as a window's picture is
    for (auto _ : state) {
        img = kov::renderFrame(f, std::move(img));
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_RenderColourGamma)->Unit(benchmark::kMillisecond);

// The floor on this machine: copying the frame's bytes into a picture of the
// same size (no mapping at all), to read the render times against.
void BM_CopyBaseline(benchmark::State& state)
{
    kov::ScopedProgram program;
    kov::CCDFrame f = starField(1);
    QImage img(kW, kH, QImage::Format_RGB32);
    for (auto _ : state) {
        std::memcpy(img.bits(), f.pixels(), f.Pixels.size() * sizeof(float));
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_CopyBaseline)->Unit(benchmark::kMillisecond);

// One paint of a 1200 x 800 view at the given zoom (percent).
void BM_PaintView(benchmark::State& state)
{
    kov::ScopedProgram program;
    kov::settings().ColTable = "S";
    kov::BuildColorTable();
    kov::CCDFrame f = starField(1);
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
BENCHMARK(BM_PaintView)->Arg(1600)->Arg(100)->Arg(50)->Arg(6)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
