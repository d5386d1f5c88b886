// A whole-chip readout from the emulated camera, polled as the camera library
// polls it: queue status, then read what is queued into a 64 KiB buffer; and
// the picture of that readout alone: the stars the sky puts on the chip, and
// the chip's rendering of them with background and noise.
#include "platform/ftd2xx/emu/emu_camera.h"
#include "platform/ftd2xx/emu/talvo_emu.h"
#include "platform/ftd2xx/ftd2xx_abi.h"
#include "platform/sky/star_field.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_FullChipReadout(benchmark::State& state)
{
    const int bin = static_cast<int>(state.range(0));
    const int w = 3072 / bin, h = 2048 / bin;
    talvo_emu_reset();
    talvo_emu_freeze_time(1);
    FT_HANDLE dev = nullptr;
    if (FT_OpenEx("TALVO CCD-Kamera", FT_OPEN_BY_DESCRIPTION, &dev) != FT_OK) {
        state.SkipWithError("open failed");
        return;
    }
    const uint8_t window[16] = {0x71,
                                1,
                                0,
                                0x72,
                                static_cast<uint8_t>(h),
                                static_cast<uint8_t>(h >> 8),
                                0x73,
                                1,
                                0,
                                0x74,
                                static_cast<uint8_t>(w),
                                static_cast<uint8_t>(w >> 8),
                                0x75,
                                static_cast<uint8_t>(bin),
                                0x78,
                                static_cast<uint8_t>(bin)};
    uint32_t n = 0;
    FT_Write(dev, window, sizeof window, &n);
    std::vector<uint8_t> chunk(65536);
    const size_t expected = static_cast<size_t>(w) * h * 2;
    for (auto _ : state) {
        const uint8_t clear = 0x10, start = 0x14, send = 0x11;
        FT_Write(dev, &clear, 1, &n);
        talvo_emu_advance_time(10);
        FT_Write(dev, &start, 1, &n);
        FT_Purge(dev, FT_PURGE_RX);
        FT_Write(dev, &send, 1, &n);
        size_t got = 0;
        while (got < expected) {
            uint32_t queued = 0, r = 0;
            FT_GetQueueStatus(dev, &queued);
            FT_Read(dev, chunk.data(), std::min<uint32_t>(queued, 65536), &r);
            got += r;
        }
        benchmark::DoNotOptimize(chunk.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * expected));
    FT_Close(dev);
}
BENCHMARK(BM_FullChipReadout)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The sky of the largest chip with about the given number of stars in its
// 3072 x 2048 light-sensitive area (0.93 arcseconds per pixel).
kov::sky::FieldView fieldWith(double stars)
{
    kov::sky::FieldView v;
    v.ra = 200.0; // where the field holds exactly 50 stars at that density
    v.de = 22.0;
    v.angle = 10;
    v.scale = 0.93;
    v.density = stars / (3072.0 * 2048.0 * 0.93 * 0.93 / 3600.0);
    return v;
}

const kov::emu::Window kFullChip{1, 2056, 1, 3100, 1, 1};

void BM_StarField(benchmark::State& state)
{
    const kov::emu::ChipModel chip(kov::emu::chipOfModel(5));
    const kov::sky::FieldView v = fieldWith(static_cast<double>(state.range(0)));
    std::vector<kov::sky::FieldStar> stars;
    for (auto _ : state) {
        kov::sky::starsInField(v, chip.areaOf(kFullChip), stars);
        benchmark::DoNotOptimize(stars.data());
    }
    state.counters["stars"] = static_cast<double>(stars.size());
}
BENCHMARK(BM_StarField)->Arg(50)->Arg(1500)->Unit(benchmark::kMicrosecond);

// One readout's picture: stars, sky background, dark current and noise.
void BM_RenderFrame(benchmark::State& state)
{
    const kov::emu::ChipModel chip(kov::emu::chipOfModel(5));
    const kov::sky::FieldView v = fieldWith(static_cast<double>(state.range(0)));
    std::vector<kov::sky::FieldStar> stars;
    std::vector<float> scratch;
    std::vector<uint16_t> out;
    kov::emu::Exposure e;
    e.darkSeconds = e.lightSeconds = 1.0;
    uint64_t frame = 0;
    for (auto _ : state) {
        kov::sky::starsInField(v, chip.areaOf(kFullChip), stars);
        chip.render(kFullChip, e, stars, ++frame, scratch, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["stars"] = static_cast<double>(stars.size());
}
BENCHMARK(BM_RenderFrame)->Arg(0)->Arg(50)->Arg(1500)->Unit(benchmark::kMillisecond);

} // namespace
