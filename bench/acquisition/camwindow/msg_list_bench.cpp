// What one message costs the camera window's message list: the message on
// top of the list (which is never capped), the list brought up to date, the
// new entry chosen and made the tool tip, and its layout and painting done,
// with the list at a given length. The cost must not grow with the length:
// a series of short exposures writes several messages per picture all night.
//
// The window's list is a view over the messages kept newest first. The
// reference is the way the list was shown before: the messages in a vector,
// each new one put at its front, and a list widget cleared and filled with
// every message again. A list widget lays its rows out on a zero timer, which
// the window's event processing need not reach at once, so the reference
// lays it out itself.
#include <QApplication>
#include <QListWidget>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

#include "bench/support/bench_widgets.h"
#include "core/rows/top_rows.h"
#include "core/widgets/row_list_view.h"
#include "core/widgets/top_rows_model.h"
#include "platform/program.h"

namespace {

// Messages of one width at any length of the list (a wider row costs more to
// paint), as the messages of a series are.
std::string message(std::size_t n)
{
    const std::string number = std::to_string(1000000 + n).substr(1);
    return "21:14:05 : Bild " + number + " gespeichert: serie_" + number + ".fit";
}

// The list as the window shows it now.
struct MessageView {
    kov::TopRows rows;
    kov::TopRowsModel model{rows};
    kov::RowListView view;

    MessageView() { view.setModel(&model); }
    QWidget& widget() { return view; }
    std::size_t size() const { return rows.size(); }
    void fill(std::size_t count)
    {
        rows.clear();
        for (std::size_t i = 0; i < count; ++i)
            rows.insertTop(message(i));
        model.sync();
    }
    void add(std::string text)
    {
        rows.insertTop(std::move(text));
        model.sync();
        view.setCurrentIndex(model.index(0));
        view.setToolTip(QString::fromStdString(rows.front()));
    }
};

// The list as it was shown before: refilled whole on each message.
struct WholeListWidget {
    std::vector<std::string> rows;
    QListWidget list;

    QWidget& widget() { return list; }
    std::size_t size() const { return rows.size(); }
    void show()
    {
        list.clear();
        for (const std::string& m : rows)
            list.addItem(QString::fromStdString(m));
        list.setCurrentRow(0);
        list.setToolTip(QString::fromStdString(rows.front()));
        list.doItemsLayout();
    }
    void fill(std::size_t count)
    {
        rows.clear();
        for (std::size_t i = count; i-- > 0;)
            rows.push_back(message(i));
        show();
    }
    void add(std::string text)
    {
        rows.insert(rows.begin(), std::move(text));
        show();
    }
};

template <class List> void messagePerExposure(benchmark::State& state)
{
    kov::ScopedProgram program;
    const auto length = static_cast<std::size_t>(state.range(0));
    List list;
    list.fill(length);
    list.widget().resize(300, 200);
    list.widget().show();
    QApplication::processEvents();
    std::size_t n = length;
    for (auto _ : state) {
        // The list grows by a message each time: now and then it is brought
        // back to its length, untimed.
        if (list.size() >= length + 100) {
            state.PauseTiming();
            list.fill(length);
            QApplication::processEvents();
            state.ResumeTiming();
        }
        list.add(message(n++));
        QApplication::processEvents(); // the paint
    }
    state.counters["rows"] = static_cast<double>(list.size());
}
void BM_MessagePerExposure(benchmark::State& state)
{
    messagePerExposure<MessageView>(state);
}
void BM_MessagePerExposureWholeList(benchmark::State& state)
{
    messagePerExposure<WholeListWidget>(state);
}
BENCHMARK(BM_MessagePerExposure)->Arg(100)->Arg(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MessagePerExposureWholeList)->Arg(100)->Arg(30000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return kov::bench::runWidgetBenchmarks(argc, argv);
}
