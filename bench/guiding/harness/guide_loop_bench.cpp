// Guiding on the simulated mount with the emulated camera over 30 simulated
// minutes, sky defaults and a fixed seed, with the guide window's settings:
// the guided spread after a calibration, the same run unguided, and the
// floor with the worm error and the drift switched off.
// The figures are counters; the time is what simulating the run costs.
//
// RMS: population standard deviation about the mean. "meas" is what the
// guider measured in its pictures (x, y; seeing included); "point" is where
// the star stood on the sky relative to the chip (right ascension, declination;
// each picture's seeing left out).
#include <benchmark/benchmark.h>

#include "platform/sky/sky_settings.h"
#include "tests/guiding/harness/guide_harness.h"

namespace {

using kov::test::GuideHarness;
using kov::test::HarnessOptions;
using kov::test::HarnessResult;

constexpr double kMinutes = 30;

void report(benchmark::State& state, const HarnessResult& r)
{
    state.counters["cycles"] = r.cycles;
    state.counters["found"] = r.found;
    state.counters["moves"] = r.moves;
    state.counters["meas_x_px"] = r.measuredPx.x;
    state.counters["meas_y_px"] = r.measuredPx.y;
    state.counters["meas_px"] = r.measuredPx.total;
    state.counters["meas_x_as"] = r.measuredArcsec.x;
    state.counters["meas_y_as"] = r.measuredArcsec.y;
    state.counters["meas_as"] = r.measuredArcsec.total;
    state.counters["point_ra_as"] = r.pointingArcsec.x;
    state.counters["point_de_as"] = r.pointingArcsec.y;
    state.counters["point_as"] = r.pointingArcsec.total;
    state.counters["point_ra_px"] = r.pointingPx.x;
    state.counters["point_de_px"] = r.pointingPx.y;
    state.counters["point_px"] = r.pointingPx.total;
}

// Guided runs use the setting a calibration on the same sky found, as the
// guide window does (which leaves the calibration's sub-frame of 128 pixels).
void run(benchmark::State& state, uint32_t errors, bool guide)
{
    HarnessResult r;
    for (auto _ : state) {
        HarnessOptions o;
        o.errors = errors;
        GuideHarness h(o);
        if (guide) {
            const auto calibrated = h.calibrate();
            if (!calibrated) {
                state.SkipWithError("calibration failed");
                return;
            }
            h.useSetting(*calibrated);
        }
        r = h.run(kMinutes, guide);
        benchmark::DoNotOptimize(r);
    }
    report(state, r);
    state.counters["pe_amplitude_as"] = kov::sky::SkySettings().peAmplitude;
}

void BM_Guided30Min(benchmark::State& state)
{
    run(state, kov::sky::kAllErrors, true);
}
void BM_Unguided30Min(benchmark::State& state)
{
    run(state, kov::sky::kAllErrors, false);
}
// What guiding costs by itself: seeing, backlash and the turned camera only.
void BM_GuidedFloor30Min(benchmark::State& state)
{
    run(state, kov::sky::kAllErrors & ~(kov::sky::kPeriodicError | kov::sky::kDecDrift), true);
}

// The calibration on the default sky (every error on) against what the mount is.
void BM_CalibrationDefaultSky(benchmark::State& state)
{
    kov::ScopeBehaviour got, expected;
    for (auto _ : state) {
        GuideHarness h;
        expected = h.expectedBehaviour();
        if (const auto c = h.calibrate())
            got = *c;
        else
            state.SkipWithError("calibration failed");
    }
    state.counters["vN"] = got.vN;
    state.counters["vS"] = got.vS;
    state.counters["vE"] = got.vE;
    state.counters["vW"] = got.vW;
    state.counters["backlash_ms"] = got.backlashMs();
    state.counters["mirrorNS"] = got.mirrorNS;
    state.counters["mirrorEW"] = got.mirrorEW;
    state.counters["true_vNS"] = expected.vN;
    state.counters["true_vEW"] = expected.vE;
    state.counters["true_backlash_ms"] = expected.backlashMs();
}

BENCHMARK(BM_Guided30Min)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unguided30Min)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GuidedFloor30Min)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalibrationDefaultSky)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
