// A whole-chip readout from the emulated camera, polled as the camera library
// polls it: queue status, then read what is queued into a 64 KiB buffer.
#include "platform/ftd2xx/emu/talvo_emu.h"
#include "platform/ftd2xx/ftd2xx_abi.h"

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

} // namespace
