// What a wait costs the processor: the program's waits on the system clock and
// the Qt event loop, with no event coming, as during a long exposure. Each
// iteration waits one second; the CPU column is the processor time that second
// cost, "cpu_percent" the same as a share of one core, "wakeups" how often the
// wait gave up the processor in that second.
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "core/waits/common_state.h"
#include "core/waits/wait.h"
#include "platform/program.h"

namespace {

struct Use {
    double cpuSeconds = 0;
    long switches = 0;
};

Use processUse()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return {static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
                static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6,
            r.ru_nvcsw};
}

QGuiApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_waits";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return app;
}

template <typename Wait> void measureSeconds(benchmark::State& state, Wait wait)
{
    application();
    kov::ScopedProgram program; // the system clock and the Qt event pump
    kov::PlainProgressWindow msgForm;
    kov::commonState().objMsgForm = &msgForm;
    const Use start = processUse();
    for (auto _ : state)
        wait(static_cast<int32_t>(state.range(0)));
    const Use end = processUse();
    const double seconds =
        static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)) / 1000.0;
    state.counters["cpu_percent"] = 100.0 * (end.cpuSeconds - start.cpuSeconds) / seconds;
    state.counters["wakeups"] = static_cast<double>(end.switches - start.switches) / seconds;
}

// An exposure's wait: the countdown in the progress window, Escape and the stop channel watched.
void BM_WaitCountdownPerSecond(benchmark::State& state)
{
    measureSeconds(state, [](int32_t ms) { kov::WaitCountdown(ms, false, "Belichtung"); });
}
BENCHMARK(BM_WaitCountdownPerSecond)->Arg(1000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The plain wait that keeps the windows alive.
void BM_WaitTicksPerSecond(benchmark::State& state)
{
    measureSeconds(state, [](int32_t ms) { kov::WaitTicks(ms); });
}
BENCHMARK(BM_WaitTicksPerSecond)->Arg(1000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace
