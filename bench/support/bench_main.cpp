// The main of every benchmark program without one of its own.
#include "bench/support/bench_main.h"

int main(int argc, char** argv)
{
    return kov::bench::runBenchmarks(argc, argv);
}
