// Where the windows of a session go: new camera, picture and histogram windows
// open inside the main window's visible inner area, the three window commands
// arrange as named without making a window smaller than it can be, and the
// progress window of a run leaves the camera window's start buttons visible.
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <functional>
#include <string>

#include "acquisition/camwindow/frm_cam_option.h"
#include "acquisition/progress/frm_msg.h"
#include "core/ini/ini_access.h"
#include "display/mainwindow/frm_main.h"
#include "tests/app/picture_session.h"

namespace kov::test {
namespace {

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The least the main window makes of an inner window: its own minimum, and
// room for its title bar and a little of its content.
QSize usableMinimum(const QMdiSubWindow* s)
{
    return s->minimumSize().expandedTo(s->minimumSizeHint()).expandedTo(QSize(160, 120));
}

std::string nameOf(const QMdiSubWindow* s)
{
    return s->widget()->objectName().toStdString();
}

// Inside the area, or, along a direction where even its minimum is larger
// than the area, from the area's edge on.
void expectInside(const QRect& area, const QMdiSubWindow* s, const std::string& what)
{
    const QRect g = s->geometry();
    const QSize least = usableMinimum(s);
    SCOPED_TRACE(what + ", " + nameOf(s));
    if (least.width() <= area.width()) {
        EXPECT_GE(g.left(), area.left());
        EXPECT_LE(g.right(), area.right());
    } else {
        EXPECT_EQ(g.left(), area.left());
    }
    if (least.height() <= area.height()) {
        EXPECT_GE(g.top(), area.top());
        EXPECT_LE(g.bottom(), area.bottom());
    } else {
        EXPECT_EQ(g.top(), area.top());
    }
}

class WindowPlaces : public PictureSession {
protected:
    ScopedIniFile ini_{home.str() + "/Kovex_setting.ini"};
    // The main window at the given size with the camera window, two large
    // pictures and the histogram of the second one.
    void openSession(FrmMain& w, QSize size)
    {
        connectPictureMenus(w);
        w.resize(size);
        w.show();
        mainLink().hooks.showCameraWindow();
        settle();
        for (const char* name : {"m42.fit", "m51.fit"}) {
            services.ui().expectOpenFile(savePicture(name, 1200, 900), 2);
            w.action("mnuFileOpen")->trigger();
            settle();
            ASSERT_NE(dynamic_cast<FrmDocument*>(mainWindowLink().ActivePicForm), nullptr) << name;
        }
        w.action("mnuHistogramm")->trigger();
        settle();
        ASSERT_EQ(w.mdiArea()->subWindowList().size(), 4);
    }
};

TEST_F(WindowPlaces, NewInnerWindowsOpenInsideTheVisibleArea)
{
    // The camera window's place as a larger screen stored it, far beyond this one's.
    WriteIni("WindowSize", "CamOption_Left", "30000");
    WriteIni("WindowSize", "CamOption_Top", "21000");
    // The first start's main window on a 1600 x 1000 screen; a smaller one,
    // lower than the camera window can be made.
    for (QSize size : {QSize(1440, 900), QSize(1000, 700)}) {
        FrmMain w;
        openSession(w, size);
        const QRect area = w.mdiArea()->viewport()->rect();
        for (QMdiSubWindow* s : w.mdiArea()->subWindowList()) {
            expectInside(area, s, std::to_string(size.width()) + " wide");
            EXPECT_GE(s->width(), usableMinimum(s).width()) << nameOf(s);
            EXPECT_GE(s->height(), usableMinimum(s).height()) << nameOf(s);
        }
    }
}

TEST_F(WindowPlaces, ArrangementsAsNamedNeverBelowAUsableSize)
{
    // Side by side: in one row from left to right in the order they opened,
    // each the full height, the last one ending at the right edge.
    auto oneRow = [](const QList<QMdiSubWindow*>& in, const QRect& area) {
        for (qsizetype i = 0; i < in.size(); ++i) {
            EXPECT_EQ(in[i]->y(), 0) << nameOf(in[i]);
            EXPECT_EQ(in[i]->height(), area.height()) << nameOf(in[i]);
            if (i > 0) {
                EXPECT_GT(in[i]->x(), in[i - 1]->x()) << nameOf(in[i]);
            }
        }
        EXPECT_EQ(in.back()->geometry().right(), area.right());
    };
    // One above the other: in columns from top to bottom in the order they
    // opened, each column one width, the last one in a column ending at the bottom.
    auto columns = [](const QList<QMdiSubWindow*>& in, const QRect& area) {
        for (qsizetype i = 0; i < in.size(); ++i) {
            const bool last = i + 1 == in.size() || in[i + 1]->x() != in[i]->x();
            if (last) {
                EXPECT_EQ(in[i]->geometry().bottom(), area.bottom()) << nameOf(in[i]);
            } else {
                EXPECT_EQ(in[i + 1]->y(), in[i]->geometry().bottom() + 1) << nameOf(in[i + 1]);
                EXPECT_EQ(in[i + 1]->width(), in[i]->width()) << nameOf(in[i + 1]);
            }
        }
        EXPECT_EQ(in.back()->geometry().right(), area.right());
    };
    // Overlapping: from the back to the front each a title bar further down
    // and right, the window in front staying in front.
    auto cascade = [](const QList<QMdiSubWindow*>& backToFront, const QRect&) {
        const int step = backToFront[1]->x() - backToFront[0]->x();
        EXPECT_GT(step, 10);
        for (qsizetype i = 0; i < backToFront.size(); ++i)
            EXPECT_EQ(backToFront[i]->pos(), QPoint(int(i) * step, int(i) * step)) << nameOf(backToFront[i]);
    };
    auto noOverlaps = [](const QList<QMdiSubWindow*>& in) {
        for (qsizetype i = 0; i < in.size(); ++i)
            for (qsizetype j = i + 1; j < in.size(); ++j)
                EXPECT_FALSE(in[i]->geometry().intersects(in[j]->geometry()))
                    << nameOf(in[i]) << " and " << nameOf(in[j]);
    };
    using Shape = std::function<void(const QList<QMdiSubWindow*>&, const QRect&)>;
    struct Case {
        const char* what;
        QSize main;
        const char* item;
        QMdiArea::WindowOrder order; // the order the shape is seen in
        Shape shape;
        bool overlapping;
    };
    const Case cases[] = {
        {"a wide main window side by side",
         {1900, 1000},
         "mnuWindowTileHorizontal",
         QMdiArea::CreationOrder,
         oneRow,
         false},
        {"a wide main window one above the other",
         {1900, 1000},
         "mnuWindowTileVertical",
         QMdiArea::CreationOrder,
         columns,
         false},
        {"a wide main window overlapping",
         {1900, 1000},
         "mnuWindowCascade",
         QMdiArea::StackingOrder,
         cascade,
         true},
        {"the first start's main window side by side, overlapping equally at the minimum widths",
         {1440, 900},
         "mnuWindowTileHorizontal",
         QMdiArea::CreationOrder,
         oneRow,
         true},
        {"the first start's main window one above the other, in two columns",
         {1440, 900},
         "mnuWindowTileVertical",
         QMdiArea::CreationOrder,
         columns,
         false},
        {"the first start's main window overlapping",
         {1440, 900},
         "mnuWindowCascade",
         QMdiArea::StackingOrder,
         cascade,
         true},
        {"lower than the camera window: side by side falls back to overlapping",
         {1024, 768},
         "mnuWindowTileHorizontal",
         QMdiArea::StackingOrder,
         cascade,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrmMain w;
        openSession(w, c.main);
        QMdiSubWindow* front = w.mdiArea()->activeSubWindow();
        w.action(c.item)->trigger();
        settle();
        const QRect area = w.mdiArea()->viewport()->rect();
        const auto windows = w.mdiArea()->subWindowList(c.order);
        for (QMdiSubWindow* s : windows) {
            expectInside(area, s, c.what);
            EXPECT_GE(s->width(), usableMinimum(s).width()) << nameOf(s);
            EXPECT_GE(s->height(), usableMinimum(s).height()) << nameOf(s);
        }
        c.shape(windows, area);
        if (!c.overlapping)
            noOverlaps(windows);
        EXPECT_EQ(w.mdiArea()->activeSubWindow(), front);
    }
}

TEST_F(WindowPlaces, ProgressWindowLeavesTheCameraWindowsStartButtonsVisible)
{
    // The progress window's own place: where it opens by default (at the
    // bottom of the main window), or a stored one (twips from the inner
    // area's corner) right over the buttons.
    struct Case {
        const char* what;
        QSize main;
        bool cameraAtTheRightEdge;
        const char* msgLeft;
        const char* msgTop;
    };
    const Case cases[] = {
        {"the first start's main window", {1440, 900}, false, nullptr, nullptr},
        {"a lower main window, whose bottom is level with the buttons", {1100, 780}, false, nullptr, nullptr},
        {"a stored place over the buttons", {1440, 900}, false, "300", "6450"},
        {"the camera window at the right edge, a stored place over its buttons",
         {1440, 900},
         true,
         "10500",
         "6450"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteIni("WindowSize", "Msg_Left", c.msgLeft ? c.msgLeft : "");
        WriteIni("WindowSize", "Msg_Top", c.msgTop ? c.msgTop : "");
        FrmMain w;
        w.resize(c.main);
        w.show();
        mainLink().hooks.showCameraWindow();
        settle();
        auto* cam = w.findChild<FrmCamOption*>("frmCamOption");
        ASSERT_NE(cam, nullptr);
        const QRect area = w.mdiArea()->viewport()->rect();
        if (c.cameraAtTheRightEdge) {
            QWidget* sub = cam->parentWidget();
            sub->move(area.width() - sub->width(), 0);
            settle();
        }
        QList<QPushButton*> starts = cam->findChildren<QPushButton*>("cmdPicStart");
        starts.push_back(cam->findChild<QPushButton*>("cmdStartSerie_2"));
        ASSERT_GE(starts.size(), 3);

        FrmMsg form;
        form.show();
        settle();
        const QRect msg = form.frameGeometry();
        const QRect inner(w.mdiArea()->viewport()->mapToGlobal(QPoint(0, 0)), area.size());
        EXPECT_TRUE(inner.contains(msg)) << msg.x() << "," << msg.y();
        for (QPushButton* b : starts) {
            const QRect button(b->mapToGlobal(QPoint(0, 0)), b->size());
            EXPECT_FALSE(msg.intersects(button)) << b->text().toStdString();
        }
        form.unload();
    }
}

} // namespace
} // namespace kov::test
