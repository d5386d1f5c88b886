// What one guide cycle's protocol row costs the guide window: the row on top
// of the protocol (at the cap the oldest goes), the list brought up to date
// and its layout and painting done, with the protocol at a given length.
// The cost must not grow with the length: a guider writes a row per picture
// all night.
//
// The window's list is a view over the protocol's rows. The references are a
// list widget given the new rows on top (and losing the dropped ones at the
// bottom), and one filled anew with every row. A list widget lays its rows
// out on a zero timer, which a cycle's processEvents need not reach (its rows
// are then painted a moment later, outside the cycle), so the cycle lays it
// out itself.
#include <QApplication>
#include <QListWidget>
#include <benchmark/benchmark.h>
#include <string>

#include "bench/support/bench_widgets.h"
#include "core/widgets/row_list_view.h"
#include "core/widgets/top_rows_model.h"
#include "guiding/protocol/guide_protocol.h"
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

enum class Shown { View, ListWidgetOnTop, ListWidgetAnew };

// The list widget given the rows written since the last look on top.
void showNewRows(QListWidget& list, const kov::ProtocolRows& rows, uint64_t& added)
{
    const uint64_t fresh = rows.added() - added;
    if (fresh > rows.size() || static_cast<uint64_t>(list.count()) + fresh < rows.size()) {
        list.clear();
        for (const std::string& row : rows)
            list.addItem(QString::fromStdString(row));
    } else {
        for (auto i = static_cast<std::size_t>(fresh); i-- > 0;)
            list.insertItem(0, QString::fromStdString(rows[i]));
        while (static_cast<std::size_t>(list.count()) > rows.size())
            delete list.takeItem(list.count() - 1);
    }
    added = rows.added();
    list.doItemsLayout();
}

void showAllRows(QListWidget& list, const kov::ProtocolRows& rows)
{
    list.clear();
    for (const std::string& row : rows)
        list.addItem(QString::fromStdString(row));
    list.doItemsLayout();
}

template <Shown shown> void protocolRowPerCycle(benchmark::State& state)
{
    kov::ScopedProgram program;
    const auto length = static_cast<std::size_t>(state.range(0));
    kov::ProtocolRows rows;
    fill(rows, length);
    kov::RowListView view;
    kov::TopRowsModel model(rows);
    QListWidget list;
    list.setUniformItemSizes(true);
    uint64_t listAdded = 0;
    QAbstractItemView& widget = shown == Shown::View ? static_cast<QAbstractItemView&>(view) : list;
    if (shown == Shown::View)
        view.setModel(&model);
    widget.resize(600, 200);
    widget.show();
    const auto update = [&] {
        if (shown == Shown::View)
            model.sync();
        else if (shown == Shown::ListWidgetOnTop)
            showNewRows(list, rows, listAdded);
        else
            showAllRows(list, rows);
    };
    update();
    QApplication::processEvents();
    const kov::WallTime t{};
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
        QApplication::processEvents(); // the paint
    }
    state.counters["rows"] = static_cast<double>(rows.size());
}
void BM_ProtocolRowPerCycle(benchmark::State& state)
{
    protocolRowPerCycle<Shown::View>(state);
}
void BM_ProtocolRowPerCycleListWidget(benchmark::State& state)
{
    protocolRowPerCycle<Shown::ListWidgetOnTop>(state);
}
void BM_ProtocolRowPerCycleWholeList(benchmark::State& state)
{
    protocolRowPerCycle<Shown::ListWidgetAnew>(state);
}
BENCHMARK(BM_ProtocolRowPerCycle)->Arg(100)->Arg(30000)->Arg(32767)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProtocolRowPerCycleListWidget)->Arg(100)->Arg(30000)->Arg(32767)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProtocolRowPerCycleWholeList)->Arg(100)->Arg(30000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return kov::bench::runWidgetBenchmarks(argc, argv);
}
