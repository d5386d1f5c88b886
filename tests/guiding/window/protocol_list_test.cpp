/*
 * Writes batches of rows into the guide protocol and checks after each that a real Qt list shows
 * the same rows, newest on top. Rows enter the protocol first; the model reads them from there and
 * tells the view of the change at sync(), once per batch, so one batch may exceed the cap. The
 * steps build on one another and must keep their order. The view is a widget, so a QApplication
 * has to exist before the test runs.
 */
#include <QApplication>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <string>

#include "core/widgets/row_list_view.h"
#include "core/widgets/top_rows_model.h"
#include "guiding/protocol/guide_protocol.h"

namespace kov {
namespace {

std::string shown(const QAbstractItemView& view, int row)
{
    return view.model()->index(row, 0).data().toString().toStdString();
}

// The view's rows, top to bottom, against the protocol's.
::testing::AssertionResult showsRows(const QAbstractItemView& view, const ProtocolRows& rows)
{
    const int count = view.model()->rowCount();
    if (static_cast<std::size_t>(count) != rows.size())
        return ::testing::AssertionFailure() << count << " rows shown, " << rows.size() << " written";
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (shown(view, static_cast<int>(i)) != rows[i])
            return ::testing::AssertionFailure()
                   << "row " << i << " shows " << shown(view, static_cast<int>(i)) << ", written " << rows[i];
    return ::testing::AssertionSuccess();
}

// The protocol in the window's list.
struct ProtocolView {
    // Declared before the model, which is built on it, and so destroyed after it.
    ProtocolRows rows;
    TopRowsModel model{rows};
    RowListView view;
    int next = 0;

    ProtocolView()
    {
        view.setModel(&model);
        view.resize(300, 200);
        view.show();
        QApplication::processEvents();
    }
    void write(int count)
    {
        for (int i = 0; i < count; ++i)
            rows.insertTop("row " + std::to_string(next++));
        model.sync();
    }
    void clear()
    {
        rows.clear();
        next = 0;
        model.sync();
    }
    // Integer division leaves out a row that is cut off at the bottom.
    int wholeRows() const { return view.viewport()->height() / view.rowHeight(); }
    QScrollBar& bar() const { return *view.verticalScrollBar(); }
};

TEST(ProtocolListView, ShowsTheNewestRowsThroughTheCapAndAfterAClearing)
{
    ProtocolView p;
    struct Step {
        const char* what;
        int written; // rows written before the look (0: the list is cleared first)
    };
    const Step steps[] = {
        {"one row", 1},
        {"several rows between two looks", 3},
        {"up to one below the cap", static_cast<int>(kGuideProtocolMaxRows) - 5},
        {"the cap reached and passed by one", 2},
        {"three more: the three oldest go", 3},
        {"more than the cap between two looks", static_cast<int>(kGuideProtocolMaxRows) + 2},
        {"cleared, then rows with texts the list showed", 0},
    };
    for (const Step& s : steps) {
        // Numbering restarts at 0, so "row 0" and "row 1" are texts the list has shown before; the
        // write(0) that follows only syncs again.
        if (s.written == 0) {
            p.clear();
            p.write(2);
        }
        p.write(s.written);
        ASSERT_TRUE(showsRows(p.view, p.rows)) << s.what;
        // Scrolled to its end, the view shows the oldest row at the bottom.
        EXPECT_EQ(p.bar().maximum(), std::max(0, static_cast<int>(p.rows.size()) - p.wholeRows())) << s.what;
    }
    EXPECT_EQ(shown(p.view, 0), "row 1");
}

} // namespace
} // namespace kov
