// A refresh of the display panel with a new white point at the largest chip's
// size (3072 x 2048): the panel places its sliders, hands the values to the
// active picture window and the window renders its picture again. Beside it
// the rendering alone, so the panel's own share shows.
#include <benchmark/benchmark.h>

#include "bench/support/bench_pictures.h"
#include "core/paths/pic_windows.h"
#include "core/settings/settings.h"
#include "display/model/display_panel.h"
#include "display/model/pic_protocol.h"
#include "display/render/color_table.h"
#include "display/render/render.h"
#include "frame/stats/frame_stats.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"

namespace {

// A picture window as the panel sees it: its values, and a redraw into the
// picture it shows.
class BenchPicture : public kov::PicForm, public kov::PicWindowHolder, public kov::PicWindow {
public:
    explicit BenchPicture(kov::CCDFrame f) : frame(std::move(f)) { shown = kov::renderFrame(frame); }
    std::string tag() const override { return kov::kTagPicture; }
    std::string caption() const override { return "bench"; }
    void activate() override {}
    kov::PicWindow& picWindow() override { return *this; }
    bool offers(kov::PicOp) const override { return true; }
    void getPicValues(kov::PicValues& v) override { kov::fillPicValues(frame, v); }
    void setPicValues(const kov::PicValues& v) override { kov::storePicValues(frame, v); }
    void RefreshPicture(bool) override { shown = kov::renderFrame(frame, std::move(shown)); }

    kov::CCDFrame frame;
    QImage shown;
};

kov::CCDFrame benchFrame(benchmark::State& state)
{
    kov::CCDFrame f =
        kov::bench::cameraFrame(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    kov::setMaxMin(f, 0.1f, 1.0f);
    f.Min = 950;
    f.Max = 1300;
    f.PiCount = 1;
    f.PicType = 8;
    f.ZFaktor = 100;
    return f;
}

void BM_PanelRefreshWithRender(benchmark::State& state)
{
    kov::ScopedProgram program;
    kov::ScopedServices services;
    kov::settings().ColTable = "S";
    kov::BuildColorTable();
    BenchPicture pic(benchFrame(state));
    kov::mainWindowLink().ActivePicForm = &pic;
    kov::DisplayPanel& panel = kov::displayPanel();
    panel.RefreshValues(&pic);
    int i = 0;
    for (auto _ : state) {
        // A new white point each time, so that every refresh hands it over.
        panel.setText(kov::PanelText::Max, (++i & 1) ? "1400" : "1300");
        panel.cmdRefresh_Click();
        benchmark::DoNotOptimize(pic.shown.constBits());
    }
    state.counters["slider"] = panel.controls().HScrollMax;
}

void BM_RenderAlone(benchmark::State& state)
{
    kov::ScopedProgram program;
    kov::settings().ColTable = "S";
    kov::BuildColorTable();
    BenchPicture pic(benchFrame(state));
    for (auto _ : state) {
        pic.RefreshPicture(false);
        benchmark::DoNotOptimize(pic.shown.constBits());
    }
}

BENCHMARK(BM_PanelRefreshWithRender)->Args({3072, 2048})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderAlone)->Args({3072, 2048})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
