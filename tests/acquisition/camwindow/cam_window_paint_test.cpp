// What the camera window draws on its camera poll, three times a second all
// night: nothing while its readings stay, only the readings that changed when
// they do, and never inside the poll itself (the event loop draws).
#include "acquisition/camwindow/frm_cam_option.h"

#include <QApplication>
#include <QTest>
#include <functional>

#include "tests/acquisition/camwindow/cam_fixture.h"
#include "tests/support/event_log.h"

namespace kov::test {
namespace {

using CamWindowPaintTest = CamTest;

TEST_F(CamWindowPaintTest, ThePollDrawsOnlyTheReadingsThatChangedAndLeavesItToTheEventLoop)
{
    FrmCamOption w;
    w.load();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const auto poll = [&w] { w.logic().poll().Timer1_Timer(); };
    poll();
    deliverPostedEvents(); // the first readings settle the window's layout

    EventLog log({QEvent::Paint});
    poll();
    EXPECT_TRUE(log.count(QEvent::Paint) == 0) << "drawn inside the poll: " << log.text();
    deliverPostedEvents();
    EXPECT_TRUE(log.count(QEvent::Paint) == 0) << "drawn with nothing changed: " << log.text();

    log.clear();
    // A new temperature and cooler level: the two readings (with what lies
    // under them) are drawn, not the controls beside them, and the window's
    // other controls are not even looked at.
    int wholeWindow = 0;
    const std::function<void()> refresh = w.logic().changed;
    w.logic().changed = [&] {
        ++wholeWindow;
        refresh();
    };
    cam.temperature = -10.5;
    cam.level = 3;
    poll();
    EXPECT_EQ(wholeWindow, 0) << "the new readings refreshed the whole window";
    EXPECT_TRUE(log.count(QEvent::Paint) == 0) << "drawn inside the poll: " << log.text();
    deliverPostedEvents();
    EXPECT_TRUE(log.has(QEvent::Paint, "lblIstTemp")) << log.text();
    EXPECT_TRUE(log.has(QEvent::Paint, "pgbPower")) << log.text();
    for (const char* around :
         {"qt_tabwidget_tabbar", "txtCCDTemp", "chkTalvoCooling", "cboBinning", "Image1", "lblMsg"})
        EXPECT_FALSE(log.has(QEvent::Paint, around)) << around << " drawn again: " << log.text();
}

} // namespace
} // namespace kov::test
