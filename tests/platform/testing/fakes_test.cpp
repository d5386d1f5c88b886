/*
 * Tests the test doubles themselves: a key state, timers fired by hand, and the scope that
 * installs a whole set of services. The timers never run by themselves; the test fires one by name
 * or all together. ScopedServices puts its doubles behind the global accessors and brings back the
 * previous services when it ends.
 */
#include "platform/testing/fakes.h"

#include <gtest/gtest.h>

#include "platform/program.h"
#include "platform/testing/scoped_services.h"

namespace kov {
namespace {

TEST(FakeKeyState, APressIsSeenOnceAHeldKeyAlways)
{
    FakeKeyState k;
    EXPECT_FALSE(k.escapePressed());
    k.pressEscape();
    EXPECT_TRUE(k.escapePressed());
    EXPECT_FALSE(k.escapePressed());
    k.setEscapeDown(true);
    EXPECT_TRUE(k.escapePressed());
    EXPECT_TRUE(k.escapePressed());
    // Each query counts, including those that answered false.
    EXPECT_EQ(k.queries(), 5);
}

TEST(FakeTimer, IntervalZeroIsStoppedAndTheTestFiresOnDemand)
{
    FakeTimers timers;
    auto t = timers.create("tmrCooler");
    // The lookup gives a plain pointer while t keeps ownership, so fake must not be used after t
    // is reset.
    auto* fake = timers.find("tmrCooler");
    ASSERT_NE(fake, nullptr);
    int ticks = 0;
    t->setHandler([&] { ++ticks; });

    EXPECT_FALSE(t->running());
    EXPECT_FALSE(fake->fire());
    t->setInterval(1000);
    EXPECT_TRUE(t->running());
    EXPECT_TRUE(fake->fire());
    t->setEnabled(false);
    // Disabling stops the timer but keeps its interval: enabling it again is enough for the next
    // firing.
    EXPECT_EQ(timers.fireAll(), 0);
    t->setEnabled(true);
    EXPECT_EQ(timers.fireAll(), 1);
    t->setInterval(0);
    EXPECT_FALSE(fake->fire());
    // One tick came from fire and one from fireAll; the calls on a stopped timer added none.
    EXPECT_EQ(ticks, 2);

    t.reset();
    EXPECT_EQ(timers.find("tmrCooler"), nullptr);
}

TEST(FakeTimer, AHandlerMayDestroyAnotherTimer)
{
    FakeTimers timers;
    auto a = timers.create("a");
    auto b = timers.create("b");
    a->setInterval(10);
    b->setInterval(10);
    int bTicks = 0;
    b->setHandler([&] { ++bTicks; });
    // Here b is destroyed while fireAll is still under way, so fireAll must not reach it from a
    // list taken beforehand.
    a->setHandler([&] { b.reset(); });
    EXPECT_EQ(timers.fireAll(), 1);
    EXPECT_EQ(bTicks, 0);
}

TEST(ScopedServices, InstallsDoublesAndRestoresThePreviousServices)
{
    ScopedProgram program;
    auto outer = std::make_shared<FakeClock>();
    // A clock of the test's own shows later that the earlier service is restored, not merely
    // cleared.
    services().clock = outer;
    {
        ScopedServices s;
        EXPECT_EQ(&clock(), &s.clock());
        EXPECT_EQ(&ui(), &s.ui());
        EXPECT_EQ(&processLauncher(), &s.launcher());
        EXPECT_EQ(memoryStatus().memoryLoad, 50);
        EXPECT_FALSE(anotherCopyRuns());
        // The answer is changed after a first query, so the accessor must ask the double again
        // rather than keep the first result.
        s.instance().setAnotherCopyRuns(true);
        EXPECT_TRUE(anotherCopyRuns());
        s.setProgramDir("/opt/kovalo");
        EXPECT_EQ(programDir(), "/opt/kovalo");
        auto timer = makeTimer("tmrTest");
        EXPECT_NE(s.timers().find("tmrTest"), nullptr);

        EXPECT_TRUE(openInTextEditor("/opt/kovalo/readme.txt"));
        ASSERT_EQ(s.launcher().launches().size(), 1u);
        EXPECT_EQ(s.launcher().launches()[0].arguments, std::vector<std::string>{"/opt/kovalo/readme.txt"});
    }
    EXPECT_EQ(&clock(), outer.get());
    EXPECT_EQ(services().ui, nullptr);
    EXPECT_TRUE(services().programDir.empty());
}

} // namespace
} // namespace kov
