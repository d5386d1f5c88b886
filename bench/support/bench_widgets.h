#pragma once
// The main of a benchmark program that shows widgets: a QApplication on the
// offscreen platform (unless another is asked for), then the benchmarks.
#include <QApplication>

#include "bench/support/bench_main.h"

namespace kov::bench {

inline int runWidgetBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}

} // namespace kov::bench
