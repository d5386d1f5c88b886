// What the camera window draws on its camera poll, three times a second all
// night: nothing while its readings stay, only the readings that changed when
// they do, and never inside the poll itself (the event loop draws).
#include "acquisition/camwindow/frm_cam_option.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <functional>

#include "tests/acquisition/camwindow/cam_fixture.h"

namespace kov::test {
namespace {

// The widgets that got a paint event, by object name (class name when unnamed).
class PaintLog : public QObject {
public:
    PaintLog() { qApp->installEventFilter(this); }
    ~PaintLog() override { qApp->removeEventFilter(this); }
    QStringList painted;
    std::string text() const { return painted.join(", ").toStdString(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted << (watched->objectName().isEmpty() ? watched->metaObject()->className()
                                                        : watched->objectName());
        return false;
    }
};

// Delivers what the poll left for the event loop: a layout request posts the
// paint it causes, so a few rounds (no waiting: the events are there).
void drain()
{
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

using CamWindowPaintTest = CamTest;

TEST_F(CamWindowPaintTest, ThePollDrawsOnlyTheReadingsThatChangedAndLeavesItToTheEventLoop)
{
    FrmCamOption w;
    w.load();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const auto poll = [&w] { w.logic().poll().Timer1_Timer(); };
    poll();
    drain(); // the first readings settle the window's layout

    PaintLog log;
    poll();
    EXPECT_TRUE(log.painted.isEmpty()) << "drawn inside the poll: " << log.text();
    drain();
    EXPECT_TRUE(log.painted.isEmpty()) << "drawn with nothing changed: " << log.text();

    log.painted.clear();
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
    EXPECT_TRUE(log.painted.isEmpty()) << "drawn inside the poll: " << log.text();
    drain();
    EXPECT_TRUE(log.painted.contains("lblIstTemp")) << log.text();
    EXPECT_TRUE(log.painted.contains("pgbPower")) << log.text();
    for (const char* around :
         {"qt_tabwidget_tabbar", "txtCCDTemp", "chkTalvoCooling", "cboBinning", "Image1", "lblMsg"})
        EXPECT_FALSE(log.painted.contains(around)) << around << " drawn again: " << log.text();
}

} // namespace
} // namespace kov::test
