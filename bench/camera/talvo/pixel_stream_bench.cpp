// Pixel stream to floats for a full 3072 x 2048 frame: the budget is 1 GB/s of
// stream bytes on one core (USB 2.0 brings about 40 MB/s).
#include "camera/talvo/pixel_stream.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr size_t kPixels = 3072 * 2048;

std::vector<uint8_t> stream()
{
    std::vector<uint8_t> bytes(kPixels * 2);
    std::mt19937 rng(7);
    for (auto& b : bytes)
        b = uint8_t(rng());
    return bytes;
}

void BM_ConvertPixelPairs(benchmark::State& state)
{
    const auto bytes = stream();
    std::vector<float> image(kPixels);
    for (auto _ : state) {
        kov::talvo::convertPixelPairs(bytes.data(), kPixels, image.data());
        benchmark::DoNotOptimize(image.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ConvertPixelPairs)->Unit(benchmark::kMillisecond);

// The host plug-ins keep the samples as 16-bit words.
void BM_ConvertPixelPairsToWords(benchmark::State& state)
{
    const auto bytes = stream();
    std::vector<uint16_t> image(kPixels);
    for (auto _ : state) {
        kov::talvo::convertPixelPairs(bytes.data(), kPixels, image.data());
        benchmark::DoNotOptimize(image.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ConvertPixelPairsToWords)->Unit(benchmark::kMillisecond);

// As the reader sees it: chunks of odd lengths, each copied into the chunk
// buffer (as the driver's read does) and converted with a carried byte.
void BM_AssembleOddChunks(benchmark::State& state)
{
    const auto bytes = stream();
    std::vector<float> image(kPixels);
    const size_t chunk = size_t(state.range(0));
    for (auto _ : state) {
        kov::talvo::PixelAssembler assembler(image.data(), kPixels);
        size_t at = 0;
        while (!assembler.done() && at < bytes.size()) {
            const size_t n = std::min({chunk, assembler.readCapacity(), bytes.size() - at});
            std::memcpy(assembler.readTarget(), bytes.data() + at, n);
            assembler.commit(n);
            at += n;
        }
        benchmark::DoNotOptimize(image.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_AssembleOddChunks)->Arg(4095)->Arg(65535)->Unit(benchmark::kMillisecond);

} // namespace
