/*
 * Drives a timer and an event pump with the real Qt event loop, so both tests need a running Qt
 * application.
 */
#include "platform/system/qt_timer.h"

#include <QTest>
#include <gtest/gtest.h>

#include "platform/system/qt_event_pump.h"

namespace kov {
namespace {

TEST(QtTimer, IntervalZeroIsStoppedAnyOtherStarts)
{
    QtTimerFactory factory;
    auto seam = factory.create("tmr");
    auto* timer = static_cast<QtTimer*>(seam.get());
    int ticks = 0;
    timer->setHandler([&] { ++ticks; });

    EXPECT_FALSE(timer->isActive());
    timer->setInterval(5);
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 5000));

    timer->setEnabled(false);
    EXPECT_FALSE(timer->isActive());
    timer->setEnabled(true);
    EXPECT_TRUE(timer->isActive());
    timer->setInterval(0);
    EXPECT_FALSE(timer->isActive());
    EXPECT_FALSE(timer->running());
    // Counted after the stop, so a tick that still came during the 30 ms wait would show as a
    // difference.
    const int before = ticks;
    QTest::qWait(30);
    EXPECT_EQ(ticks, before);
}

TEST(QtEventPump, RunsPendingEvents)
{
    bool ran = false;
    // Even with no delay this waits for an event loop, so the flag stays false until the pump
    // runs.
    QTimer::singleShot(0, [&] { ran = true; });
    QtEventPump pump;
    pump.processEvents();
    EXPECT_TRUE(ran);
}

} // namespace
} // namespace kov
