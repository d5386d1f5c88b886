#include <QListWidget>
#include <gtest/gtest.h>
#include <string>

#include "guiding/window/protocol_list.h"

namespace kov {
namespace {

// The widget's rows, top to bottom, against the protocol's.
::testing::AssertionResult showsRows(const QListWidget& list, const ProtocolRows& rows)
{
    if (static_cast<std::size_t>(list.count()) != rows.size())
        return ::testing::AssertionFailure() << list.count() << " rows shown, " << rows.size() << " written";
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (list.item(static_cast<int>(i))->text().toStdString() != rows[i])
            return ::testing::AssertionFailure()
                   << "row " << i << " shows " << list.item(static_cast<int>(i))->text().toStdString()
                   << ", written " << rows[i];
    return ::testing::AssertionSuccess();
}

TEST(ProtocolListView, ShowsTheNewestRowsThroughTheCapAndAfterAClearing)
{
    QListWidget list;
    ProtocolListView view(&list);
    ProtocolRows rows;
    int next = 0;
    const auto write = [&](int count) {
        for (int i = 0; i < count; ++i)
            rows.insertTop("row " + std::to_string(next++));
    };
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
        {"cleared, then rows with texts the list showed", 0},
    };
    for (const Step& s : steps) {
        if (s.written == 0) {
            rows.clear();
            next = 0;
            write(2);
        }
        write(s.written);
        view.show(rows);
        ASSERT_TRUE(showsRows(list, rows)) << s.what;
    }
    EXPECT_EQ(list.item(0)->text().toStdString(), "row 1");
}

} // namespace
} // namespace kov
