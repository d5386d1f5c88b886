#include "bench/support/bench_main.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace kov::bench {

int runBenchmarks(int argc, char** argv)
{
    // A warm-up shorter than any call ends after the first one. Given first,
    // so a --benchmark_min_warmup_time on the command line still wins.
    static char warmUpOnce[] = "--benchmark_min_warmup_time=0.000000001";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + (argc > 0 ? 1 : 0), warmUpOnce);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace kov::bench
