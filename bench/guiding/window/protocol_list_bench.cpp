// What one guide cycle's protocol row costs the guide window: the row on top
// of the protocol (at the cap the oldest goes), the list widget brought up to
// date and its layout and painting done, with the protocol at a given length.
// The cost must not grow with the length: a guider writes a row per picture
// all night.
#include <QApplication>
#include <QListWidget>
#include <benchmark/benchmark.h>
#include <string>

#include "bench/support/bench_main.h"
#include "guiding/protocol/guide_protocol.h"
#include "guiding/window/protocol_list.h"
#include "platform/clock.h"
#include "platform/program.h"

namespace {

void fill(kov::ProtocolRows& rows, std::size_t count)
{
    rows.clear();
    const kov::WallTime t{};
    for (std::size_t i = 0; i < count; ++i)
        rows.insertTop(
            kov::protocolRow(rows.written(), t, 1.5f, -0.5f, "x|x|N|0000|0000|0150", 0, "384|284"));
}

// The reference: the list widget filled anew with every row at each cycle.
void showAllRows(QListWidget& list, const kov::ProtocolRows& rows)
{
    list.clear();
    for (const std::string& row : rows)
        list.addItem(QString::fromStdString(row));
}

template <bool incremental> void protocolRowPerCycle(benchmark::State& state)
{
    kov::ScopedProgram program;
    const auto length = static_cast<std::size_t>(state.range(0));
    QListWidget list;
    list.resize(600, 200);
    list.show();
    kov::ProtocolListView view(&list);
    kov::ProtocolRows rows;
    fill(rows, length);
    view.show(rows);
    QApplication::processEvents();
    const kov::WallTime t{};
    const auto update = [&] {
        if (incremental)
            view.show(rows);
        else
            showAllRows(list, rows);
    };
    for (auto _ : state) {
        // Below the cap the list grows by a row a cycle: now and then it is
        // brought back to its length, untimed.
        if (rows.size() >= length + 100) {
            state.PauseTiming();
            fill(rows, length);
            update();
            QApplication::processEvents();
            state.ResumeTiming();
        }
        rows.insertTop(
            kov::protocolRow(rows.written(), t, 1.5f, -0.5f, "x|x|N|0000|0000|0150", 0, "384|284"));
        update();
        QApplication::processEvents(); // the view's layout and paint
    }
    state.counters["rows"] = static_cast<double>(rows.size());
}
void BM_ProtocolRowPerCycle(benchmark::State& state)
{
    protocolRowPerCycle<true>(state);
}
void BM_ProtocolRowPerCycleWholeList(benchmark::State& state)
{
    protocolRowPerCycle<false>(state);
}
BENCHMARK(BM_ProtocolRowPerCycle)->Arg(100)->Arg(30000)->Arg(32767)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProtocolRowPerCycleWholeList)->Arg(100)->Arg(30000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return kov::bench::runBenchmarks(argc, argv);
}
