#pragma once
// Runs the registered benchmarks after one untimed call of each: the first
// touch of fresh memory costs far more than every later one, so a short run
// would otherwise report the first call instead of the steady state. A
// program with its own main (one that needs a QApplication) calls this.
namespace kov::bench {

int runBenchmarks(int argc, char** argv);

} // namespace kov::bench
