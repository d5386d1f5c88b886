// Frames are values: copying a full frame and reading the copy shares the pixels
// (no pixel copy, the cost of a header copy); the first write pays one copy.
#include <benchmark/benchmark.h>

#include "frame/record/ccd_frame.h"

using namespace kov;

namespace {

CCDFrame bigFrame()
{
    CCDFrame f;
    f.resizePicture(3072, 2048);
    f.Object = "M 42";
    f.CommentLines = {"", "Kommentar"};
    f.markValid();
    return f;
}

void BM_CopyAndReadFrame(benchmark::State& state)
{
    const CCDFrame f = bigFrame();
    for (auto _ : state) {
        CCDFrame copy = f;
        benchmark::DoNotOptimize(copy.pixel(1536, 1024));
        if (!copy.Pixels.sharesWith(f.Pixels))
            state.SkipWithError("the copy copied the pixels");
    }
}
BENCHMARK(BM_CopyAndReadFrame)->Unit(benchmark::kMicrosecond);

// For comparison: the copy a write forces (what every copy would cost without sharing).
void BM_CopyAndWriteFrame(benchmark::State& state)
{
    const CCDFrame f = bigFrame();
    for (auto _ : state) {
        CCDFrame copy = f;
        copy.mutablePixels()[0] = 1.0f;
        benchmark::DoNotOptimize(copy.pixels());
    }
}
BENCHMARK(BM_CopyAndWriteFrame)->Unit(benchmark::kMillisecond);

} // namespace
