#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "core/rows/top_rows.h"
#include "core/widgets/row_list_view.h"
#include "core/widgets/top_rows_model.h"

namespace kov {
namespace {

std::string shown(const QAbstractItemView& view, int row)
{
    return view.model()->index(row, 0).data().toString().toStdString();
}

// The view's rows, top to bottom, against the rows kept.
::testing::AssertionResult showsRows(const QAbstractItemView& view, const TopRows& rows)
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

// Two pictures alike but for the edges a painter smooths a shade apart (a
// selection's corner painted alone or with its neighbours); a row's text out
// of place differs by far more.
::testing::AssertionResult alike(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 24 || std::abs(qGreen(p) - qGreen(q)) > 24 ||
                std::abs(qBlue(p) - qBlue(q)) > 24)
                return ::testing::AssertionFailure() << "differ at " << x << "," << y;
        }
    return ::testing::AssertionSuccess();
}

// Rows with a cap in the view.
constexpr int kCap = 300;

struct RowsView {
    TopRows rows{kCap};
    TopRowsModel model{rows};
    RowListView view;
    int next = 0;
    std::string tail; // after each row's number

    RowsView()
    {
        view.setModel(&model);
        view.resize(300, 200);
        view.show();
        QApplication::processEvents();
    }
    void write(int count)
    {
        for (int i = 0; i < count; ++i)
            rows.insertTop("row " + std::to_string(next++) + tail);
        model.sync();
    }
    void clear()
    {
        rows.clear();
        next = 0;
        model.sync();
    }
    int wholeRows() const { return view.viewport()->height() / view.rowHeight(); }
    QScrollBar& bar() const { return *view.verticalScrollBar(); }
    std::string rowAt(int y) const { return view.indexAt(QPoint(5, y)).data().toString().toStdString(); }
    std::string current() const { return view.currentIndex().data().toString().toStdString(); }
};

TEST(RowListView, ShowsTheNewestRowsThroughTheCapAndAfterAClearing)
{
    RowsView p;
    struct Step {
        const char* what;
        int written; // rows written before the look (0: the list is cleared first)
    };
    const Step steps[] = {
        {"one row", 1},
        {"several rows between two looks", 3},
        {"up to one below the cap", kCap - 5},
        {"the cap reached and passed by one", 2},
        {"three more: the three oldest go", 3},
        {"more than the cap between two looks", kCap + 2},
        {"cleared, then rows with texts the list showed", 0},
    };
    for (const Step& s : steps) {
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

// As in a list box: a row the user chose stays chosen while rows come on top,
// and when the full list drops it the oldest row left is chosen; the rows
// in view stay where the scroll bar puts them, so the newest row shows at once
// when the view is at the top.
TEST(RowListView, AChosenRowAndTheScrollBarKeepTheirPlaceAsRowsComeOnTop)
{
    RowsView p;
    p.write(100);
    p.view.setCurrentIndex(p.model.index(30));
    ASSERT_EQ(p.current(), "row 69");
    p.bar().setValue(20);
    p.write(2);
    EXPECT_EQ(p.current(), "row 69");
    EXPECT_EQ(p.view.currentIndex().row(), 32);
    EXPECT_TRUE(p.view.selectionModel()->isSelected(p.view.currentIndex()));
    EXPECT_EQ(p.bar().value(), 20);
    EXPECT_EQ(p.rowAt(0), "row 81");

    p.bar().setValue(0);
    p.write(1);
    EXPECT_EQ(p.rowAt(0), "row 102");

    p.write(kCap - 104); // one below the cap
    p.view.setCurrentIndex(p.model.index(p.model.rowCount() - 1));
    ASSERT_EQ(p.current(), "row 0");
    p.write(1);
    EXPECT_EQ(p.current(), "row 0");
    p.write(1); // a list box keeps a row chosen: the oldest one left
    EXPECT_EQ(p.current(), "row 1");
    EXPECT_EQ(p.view.selectionModel()->selectedIndexes().size(), 1);
}

// What the screen shows after rows came in one look at a time, some only
// shifted on it, is what painting the whole view anew shows.
TEST(RowListView, TheScreenShowsWhatAFullPaintShows)
{
    RowsView p;
    p.tail = "|12:00:00|  1.5| -0.5|x|x|N|0000|0000|0150|0|384|284|";
    p.view.resize(220, 160); // rows wider than the view: the horizontal bar too
    const auto onScreen = [&] {
        return p.view.screen()->grabWindow(p.view.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto painted = [&] { return p.view.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    struct Step {
        const char* what;
        int scrollTo;    // the scroll bar's value before the rows come (-1: left as it is)
        int scrollRight; // the horizontal bar's value (-1: left as it is)
        int written;     // rows written in the look
        int chosen;      // the row chosen before (-1: none)
    };
    const Step steps[] = {
        {"the first rows", -1, -1, 3, -1},
        {"a row on top of a chosen one", -1, -1, 1, 1},
        {"rows more than the view holds", -1, -1, 40, -1},
        {"two rows while the user looks at older ones", 10, -1, 2, 12},
        {"a row while the end of the list is in view", 1000, -1, 1, -1},
        {"a row with the view scrolled right", -1, 30, 1, -1},
        {"up to the cap, the end in view", 100000, 0, kCap - 47, -1},
        {"a row at the cap with the oldest row in view", 100000, -1, 1, -1},
        {"a row at the cap, the view at the top", 0, -1, 1, 0},
    };
    for (const Step& s : steps) {
        if (s.scrollTo >= 0)
            p.bar().setValue(s.scrollTo);
        if (s.scrollRight >= 0)
            p.view.horizontalScrollBar()->setValue(s.scrollRight);
        if (s.chosen >= 0)
            p.view.setCurrentIndex(p.model.index(s.chosen));
        QApplication::processEvents();
        for (int i = 0; i < s.written; i += 20) // many rows in several looks
            p.write(std::min(20, s.written - i));
        QApplication::processEvents();
        ASSERT_GT(p.view.horizontalScrollBar()->maximum(), 30);
        ASSERT_TRUE(alike(onScreen(), painted())) << s.what;
    }
    // Painted between the rows put on top and the look at them (a guide
    // cycle lets events run), the view shows the rows it was told of, so that
    // shifting them at the look is right.
    for (int i = 0; i < 2; ++i)
        p.rows.insertTop("row " + std::to_string(p.next++) + p.tail);
    p.view.viewport()->update();
    QApplication::processEvents();
    p.model.sync();
    QApplication::processEvents();
    EXPECT_TRUE(alike(onScreen(), painted()));
}

// The view looks as the list box it stands for: the same rows in the same
// fixed-pitch font, plain, with a row chosen and scrolled down and right.
TEST(RowListView, LooksAsAListBoxOfTheSameRows)
{
    RowsView p;
    // Rows of one width, as the protocol's columns are, and a shorter one.
    for (int i = 1; i <= 150; ++i) {
        const std::string count = std::to_string(10000 + i).substr(1);
        p.rows.insertTop("0" + count + "|12:00:00|  1.5| -0.5|x|x|N|0000|0000|0150|0|384|284|");
        if (i == 148)
            p.rows.insertTop("Kamera meldet TimoOut!");
    }
    p.model.sync();
    QListWidget box;
    box.setUniformItemSizes(true);
    QFont mono("Courier New");
    mono.setStyleHint(QFont::Monospace);
    for (QWidget* w : {static_cast<QWidget*>(&p.view), static_cast<QWidget*>(&box)}) {
        w->setFont(mono);
        w->resize(300, 160);
    }
    for (const std::string& row : p.rows)
        box.addItem(QString::fromStdString(row));
    box.show();
    const auto looks = [](QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    QApplication::processEvents();
    EXPECT_TRUE(alike(looks(p.view), looks(box))) << "plain";
    p.view.setCurrentIndex(p.model.index(1));
    box.setCurrentRow(1);
    EXPECT_TRUE(alike(looks(p.view), looks(box))) << "a row chosen";
    for (QAbstractItemView* v :
         {static_cast<QAbstractItemView*>(&p.view), static_cast<QAbstractItemView*>(&box)}) {
        v->verticalScrollBar()->setValue(40);
        v->horizontalScrollBar()->setValue(20);
    }
    ASSERT_EQ(p.view.horizontalScrollBar()->value(), 20);
    EXPECT_TRUE(alike(looks(p.view), looks(box))) << "scrolled";
}

// The mouse and the keys reach every row, and the view follows the cursor.
TEST(RowListView, ClicksAndKeysReachEveryRow)
{
    RowsView p;
    p.write(200);
    p.view.setFocus();
    const int h = p.view.rowHeight();
    const int whole = p.wholeRows();
    QTest::mouseClick(p.view.viewport(), Qt::LeftButton, {}, QPoint(10, 2 * h + h / 2));
    EXPECT_EQ(p.current(), "row 197");
    EXPECT_EQ(p.view.selectionModel()->selectedIndexes().size(), 1);
    struct Press {
        Qt::Key key;
        int row;    // the current row after the key
        int topRow; // the first row in view
    };
    const Press presses[] = {
        {Qt::Key_End, 199, 200 - whole}, {Qt::Key_Up, 198, 200 - whole}, {Qt::Key_Home, 0, 0},
        {Qt::Key_PageDown, whole, 1},    {Qt::Key_Down, whole + 1, 2},   {Qt::Key_PageUp, 1, 1},
    };
    for (const Press& k : presses) {
        QTest::keyClick(&p.view, k.key);
        EXPECT_EQ(p.view.currentIndex().row(), k.row) << k.key;
        EXPECT_EQ(p.view.topRow(), k.topRow) << k.key;
        EXPECT_EQ(p.view.indexAt(QPoint(5, 0)).row(), k.topRow) << k.key;
    }
}

} // namespace
} // namespace kov
