// Frames per second of the focusing loop on the emulated camera with 0 s
// exposures, for focus windows of 32 x 32 to 128 x 128 pixels: readout
// through the camera library, the ring file, offset, statistics, centroid,
// rendering, cross, profiles and bars, one pass per iteration.
//
// "work": the program's clock is a fake one and the camera library's waits
// cost no time, so the figure is what the loop itself costs. "realtime": the
// real clock and the library's real waits (chip clear, readout pacing), as a
// user on the emulated camera sees it.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "acquisition/camwindow/cam_window_state.h"
#include "acquisition/readout/acquisition_state.h"
#include "acquisition/talvolink/talvo_link.h"
#include "core/camtable/camtable.h"
#include "core/settings/settings.h"
#include "display/render/render.h"
#include "guiding/focus/focus_window.h"
#include "platform/ftd2xx/emu/talvo_emu.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/acquisition/readout/emu_camera.h"

namespace {

using namespace kov;

class StillCamera : public FocusCamera {
public:
    void setFocusCenter(int32_t, int32_t) override {}
    void NewFocusFrame() override {}
    void setBinningValue() override {}
    int selectedBinning() override { return 0; }
};

class Surface : public RenderTarget {
public:
    void setRenderedPicture(const QImage& image, bool) override { image_ = image; }
    QImage renderedPicture() const override { return image_; }

private:
    QImage image_;
};

void cameraModel()
{
    auto& t = cameraTables();
    KameraInfo cam;
    cam.Name = "TALVO6303";
    cam.XPhysical = 3100;
    cam.YPhysical = 2056;
    cam.PixWidthX = 90;
    cam.PixWidthY = 90;
    cam.Resolution = 65535;
    t.CamTable = {cam};
    BinningInfo b1{3072, 16, 2048, 4, 1, 1, "1x1", pixKorrFileName(21, 0)};
    t.BinTable = {{b1}};
    t.FirstCamTyp = t.LastCamTyp = t.AktTyp = 21;
    t.CamCount = 1;
    t.Binning = 0;
    t.MaxBinning = 0;
    t.PixKorr = {false};
    t.PixKorrSets.resize(1);
}

void BM_FocusLoop(benchmark::State& state, bool realtime)
{
    ScopedProgram program;
    std::unique_ptr<ScopedServices> fakes;
    std::string home = (std::filesystem::temp_directory_path() / "kovalo-focus-bench-XXXXXX").string();
    if (!mkdtemp(home.data())) {
        state.SkipWithError("no folder");
        return;
    }
    if (realtime)
        services().programDir = home;
    else {
        fakes = std::make_unique<ScopedServices>();
        fakes->setProgramDir(home);
    }
    cameraModel();
    settings().IntTimeMinimum = 0;
    settings().IntTimeFocus = 0;
    settings().FocSize = static_cast<int16_t>(state.range(0));
    auto& st = camWindowState();
    st.AktMaxX = 3072;
    st.AktMaxY = 2048;
    st.FocusX = 1536;
    st.FocusY = 1024;
    if (realtime) {
        setenv("TALVO_FTD2XX", (test::testBinDir() / "libtalvo_emu.so").c_str(), 1);
        talvo_emu_reset();
        talvo_emu_set_model(5);
        loadTalvoLibrary();
    } else {
        test::bindEmulatedCamera();
        fakes->clock().onSleep([](int ms) { talvo_emu_advance_time(ms / 1000.0); });
    }
    talvo::USB_Open(0);
    talvo::USB_SetPhysicalChipsize(3100, 2056);
    StillCamera camera;
    Surface surface;
    {
        FocusWindow w;
        w.camera = &camera;
        w.surface = &surface;
        w.Form_Load();
        w.Form_Activate();
        for (auto _ : state) {
            w.cmdSingleStep_Click();
            if (w.FocFrame.Width != state.range(0)) {
                state.SkipWithError("no picture");
                break;
            }
        }
        w.Form_Unload();
    }
    talvo::USB_Close();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_FocusLoop, work, false)
    ->Arg(32)
    ->Arg(64)
    ->Arg(128)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FocusLoop, realtime, true)
    ->Arg(32)
    ->Arg(64)
    ->Arg(128)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
