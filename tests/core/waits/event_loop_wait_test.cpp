// The waits on the program's own services: the Qt event loop and the system
// clock. They sleep until an event, the next countdown second or the end, and
// an event ends a stopped wait at once.
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "core/waits/common_state.h"
#include "core/waits/wait.h"
#include "platform/program.h"
#include "platform/services.h"

namespace kov {
namespace {

// The times this thread gave up the processor of its own accord: each sleep of
// a wait is one.
long voluntarySwitches()
{
    rusage use{};
    getrusage(RUSAGE_THREAD, &use);
    return use.ru_nvcsw;
}

class EventLoopWait : public ::testing::Test {
protected:
    EventLoopWait() { commonState().objMsgForm = &msgForm; }
    ScopedProgram program; // no doubles: the system clock and the Qt event pump
    PlainProgressWindow msgForm;
};

TEST_F(EventLoopWait, SleepsFromSecondToSecond)
{
    const long before = voluntarySwitches();
    EXPECT_TRUE(WaitCountdown(1600, false, "Belichtung"));
    EXPECT_TRUE(WaitTicks(400));
    // Three changes of the seconds and two ends; a wait that woke every few
    // milliseconds would give up the processor hundreds of times.
    EXPECT_LT(voluntarySwitches() - before, 40);
    EXPECT_EQ(msgForm.lblMsgTime(), "0");
}

TEST_F(EventLoopWait, AStopThatArrivesAsAnEventEndsTheWait)
{
    QTimer::singleShot(20, [this] { msgForm.setLblEvent(kExposureStopped); });
    const uint32_t start = clock().tickCount();
    EXPECT_FALSE(WaitCountdown(600000, false, "Belichtung"));
    // Ended by the event, long before its ten minutes.
    EXPECT_LT(clock().tickCount() - start, 60000u);
}

} // namespace
} // namespace kov
