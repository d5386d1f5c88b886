/*
 * Tests the window that lists a frame's header cards: viewing a frame without cards builds them
 * once and leaves the frame unmodified, a frame's own cards are listed as they stand, and a double
 * click reports the line under the mouse. The modal case queues its checks with whileModal before
 * the call that opens the window, because control comes back only after the window has closed. The
 * last case builds the dialog itself and calls its double-click handler directly.
 */
#include <QListWidget>
#include <QPushButton>

#include "display/headerdialog/fit_lines.h"
#include "display/headerdialog/frm_fit_header.h"
#include "display/headerdialog/show_header.h"
#include "tests/display/headerdialog/header_fixture.h"

namespace kov::test {
namespace {

using Viewer = HeaderTest;

// A window without the list gives an empty result instead of a null access, so the caller's
// comparison fails.
std::vector<std::string> listed(QDialog& d)
{
    std::vector<std::string> lines;
    auto* list = d.findChild<QListWidget*>("lstFITLines");
    for (int i = 0; list != nullptr && i < list->count(); ++i)
        lines.push_back(list->item(i)->text().toStdString());
    return lines;
}

TEST_F(Viewer, AFrameWithoutCardsGetsThemOnFirstViewingAndKeepsThem)
{
    CCDFrame f = picture();
    std::vector<std::string> first;
    whileModal([&first](QDialog& d) {
        EXPECT_EQ(d.objectName(), "frmFitHeader");
        EXPECT_EQ(d.windowTitle(), "Header von: m42.fit");
        first = listed(d);
        d.findChild<QPushButton*>("cmdOK")->click();
    });
    ShowHeader(f, headerTitle(f), true);
    ASSERT_GT(f.HeaderCount, 0);
    // Together with the check above this stops the test when nothing was listed, since first[0] is
    // read next.
    ASSERT_EQ(first.size(), static_cast<size_t>(f.HeaderCount));
    EXPECT_EQ(first[0].rfind("SIMPLE", 0), 0u);
    EXPECT_EQ(first[0].size(), 80u);

    f.Object = "geändert"; // the kept cards are listed, not rebuilt
    const auto kept = f.HeaderLines;
    whileModal([&first](QDialog& d) {
        EXPECT_EQ(listed(d), first);
        d.close();
    });
    ShowFitLines(f, "again");
    EXPECT_EQ(f.HeaderLines, kept);
    EXPECT_FALSE(f.Modified);
}

TEST_F(Viewer, ListsAFilesOwnCardsAsRead)
{
    CCDFrame f = picture();
    // Cards start at index 1 and entry 0 is left out of the listing, so three cards need four
    // entries.
    f.HeaderLines = {"", "SIMPLE  =                    T", "MYKEY   = 'unbekannt'", "END"};
    f.HeaderCount = 3;
    EXPECT_EQ(fitHeaderLines(f), (std::vector<std::string>{f.HeaderLines.begin() + 1, f.HeaderLines.end()}));
    f.HeaderCount = 9; // more than the list holds
    EXPECT_EQ(fitHeaderLines(f).size(), 3u);
}

TEST_F(Viewer, DoubleClickShowsTheLineOrAnEmptyMessage)
{
    FrmFitHeader d({"SIMPLE  =                    T", "END"}, "t");
    d.resize(800, 600);
    d.show();
    auto* list = d.findChild<QListWidget*>("lstFITLines");
    services.ui().expectMsgBox(MsgResult::Ok).expectMsgBox(MsgResult::Ok);
    d.lstFITLines_DblClick(list->visualItemRect(list->item(1)).center());
    // A point 5 pixels above the viewport's lower edge lies below both rows, so it hits no item
    // and the message is empty.
    d.lstFITLines_DblClick(QPoint(5, list->viewport()->height() - 5));
    EXPECT_EQ(services.ui().messages(), (std::vector<std::string>{"END", ""}));
    for (const char* hidden : {"cmdInsert", "cmdDelete", "cmdEdit"})
        EXPECT_FALSE(d.findChild<QPushButton*>(hidden)->isVisible()) << hidden;
}

} // namespace
} // namespace kov::test
