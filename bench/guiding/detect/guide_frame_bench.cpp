// One guide frame of 256 x 256 pixels through the processing every guide cycle
// does before it corrects: flip, border, rotation, offset, statistics and star
// detection with the centroid. It must stay far below the 500 ms polling period.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "frame/math/frame_math.h"
#include "frame/ops/frame_ops.h"
#include "frame/stats/frame_stats.h"
#include "guiding/detect/guide_star_detector.h"
#include "platform/program.h"

namespace {

constexpr int32_t N = 256;

kov::CCDFrame guidePicture()
{
    kov::CCDFrame f;
    f.resizePicture(N, N);
    f.PiCount = 1;
    std::mt19937 rng(7);
    std::normal_distribution<float> noise(1000.0f, 20.0f);
    float* p = f.mutablePixels();
    for (int32_t y = 0; y < N; ++y)
        for (int32_t x = 0; x < N; ++x) {
            const double r2 = (x - 140.3) * (x - 140.3) + (y - 101.7) * (y - 101.7);
            p[y * N + x] = noise(rng) + 3000.0f * static_cast<float>(std::exp(-r2 / 4.5));
        }
    f.markValid();
    kov::setMaxMin(f, 0, 0); // a readout comes with its statistics
    return f;
}

void BM_GuideFrame(benchmark::State& state, double angle)
{
    kov::ScopedProgram program;
    const kov::CCDFrame source = guidePicture();
    kov::GuideStarDetector detector;
    kov::GuideDetectParams params;
    params.centroid = "5x5";
    for (auto _ : state) {
        kov::CCDFrame f = source;
        kov::flipInPlace(kov::flipmode::Horizontal, f.Width, f.Height, 1, f.mutablePixels());
        int32_t x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        f.BorderValue = kov::GetMeanInWindow(f, x1, x2, y1, y2);
        kov::MakeBlackBorder(f, 4);
        kov::RotatePicture(f, angle);
        kov::substarctBIAS(f, 900.0f);
        kov::setMaxMin(f, 0, 0);
        benchmark::DoNotOptimize(detector.GetMaxPosi(f, params));
    }
}
BENCHMARK_CAPTURE(BM_GuideFrame, unrotated, 0.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GuideFrame, rotated, 37.0)->Unit(benchmark::kMicrosecond);

} // namespace
