#include "guiding/cycle/guide_run.h"
#include "guiding/cycle/guide_tolerance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "platform/error.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"

namespace kov {
namespace {

TEST(GuideSubFrameTest, OriginClampAndDrift)
{
    const struct {
        int32_t gx, gy, size, w, h;
        double minutes, driftX, driftY;
        GuideSubFrame frame;
    } cases[] = {
        {10, 300, 32, 768, 512, 0, 0, 0, {1, 284, 32, 315}},     // near the left edge: origin 1
        {760, 300, 32, 768, 512, 0, 0, 0, {736, 284, 767, 315}}, // near the right: ends one before the edge
        {400, 510, 32, 768, 512, 0, 0, 0, {384, 480, 415, 511}},
        {400, 300, 32, 768, 512, 30, 2, 0, {444, 284, 475, 315}}, // comet drift 2 px/min for 30 min
        {400, 300, 32, 768, 512, 30, 0, -0.5, {384, 269, 415, 300}},
        {400, 300, 32, 768, 512, 30, 0, 0, {384, 284, 415, 315}}, // no drift: the run's time does not matter
        {100, 100, 600, 768, 512, 0, 0, 0, {1, 1, 512, 512}},     // never larger than the chip
        {384, 256, 512, 768, 512, 0, 0, 0, {128, 1, 639, 512}},   // as high as the chip: origin stays 1
    };
    for (const auto& c : cases)
        EXPECT_EQ(guideSubFrame(c.gx, c.gy, c.size, c.w, c.h, c.minutes, c.driftX, c.driftY), c.frame)
            << c.gx << "," << c.gy << " size " << c.size;
    EXPECT_EQ(protWindow(guideSubFrame(400, 300, 32, 768, 512)), "384|284");
    EXPECT_EQ(protWindow({7, 45, 0, 0}), "007|045");
    EXPECT_DOUBLE_EQ(guideRunMinutes(120, 86340), 3.0); // the run passed midnight
    EXPECT_DOUBLE_EQ(guideRunMinutes(3600, 0), 60.0);
}

TEST(GuideToleranceTest, ToleranceNeverExceedsTheBars)
{
    const struct {
        int32_t size;
        int16_t x, y, fitX, fitY;
    } cases[] = {{16, 20, 4, 12, 4}, {32, 4, 30, 4, 24}, {64, 40, 48, 40, 48}, {2, 4, 4, 2, 2}};
    for (const auto& c : cases) {
        int16_t x = c.x, y = c.y;
        fitGuideTolerance(x, y, c.size);
        EXPECT_EQ(x, c.fitX) << c.size;
        EXPECT_EQ(y, c.fitY) << c.size;
    }
    EXPECT_EQ(guideToleranceMaximum(16), 12);
    EXPECT_EQ(guideToleranceMaximum(2), 2); // 1.5 rounds to even
}

class GuideRunTest : public testing::Test {
protected:
    GuideRunTest()
    {
        GuideRun::Hooks hooks;
        hooks.cycle = [this] {
            ++cycles;
            if (during)
                during();
            return true;
        };
        hooks.partnerReadsOut = [this] { return partnerPause; };
        hooks.protocolTop = [this] { return protocol.empty() ? std::string() : protocol.front(); };
        hooks.addProtocolTop = [this](const std::string& line) { protocol.insert(protocol.begin(), line); };
        hooks.showStartStop = [this](bool pressed) { this->pressed = pressed; };
        hooks.close = [this] { ++closes; };
        run = std::make_unique<GuideRun>(hooks);
    }
    bool fire() { return services.timers().find("Timer1")->fire(); }

    ScopedProgram program;
    ScopedServices services;
    std::unique_ptr<GuideRun> run;
    int cycles = 0;
    int closes = 0;
    bool pressed = false;
    bool partnerPause = false;
    std::vector<std::string> protocol;
    std::function<void()> during;
};

TEST_F(GuideRunTest, ContinuousRunStopsAfterTheNextCycle)
{
    EXPECT_EQ(run->timer().interval(), 500);
    EXPECT_FALSE(fire()); // off until started
    run->startStop();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(run->state(), GuideRunState::Running);
    fire();
    fire();
    EXPECT_EQ(cycles, 2);
    run->startStop();
    EXPECT_FALSE(pressed);
    EXPECT_EQ(run->state(), GuideRunState::Stopping);
    fire(); // the last cycle
    EXPECT_EQ(cycles, 3);
    EXPECT_EQ(run->state(), GuideRunState::Idle);
    EXPECT_FALSE(fire());

    // Released during a cycle: that cycle is the last one.
    run->startStop();
    during = [this] {
        during = nullptr;
        run->startStop();
    };
    fire();
    EXPECT_EQ(run->state(), GuideRunState::Idle);
    EXPECT_FALSE(run->timer().enabled());
}

TEST_F(GuideRunTest, NothingStartsInsideARunningCycle)
{
    run->startStop();
    std::optional<bool> inner = true;
    during = [&] {
        run->tick();              // a tick inside the cycle's waits
        inner = run->cycleOnce(); // a single step or a calibration cycle
        EXPECT_FALSE(run->requestClose());
    };
    fire();
    EXPECT_EQ(cycles, 1);
    EXPECT_FALSE(inner.has_value());
    EXPECT_EQ(closes, 1); // closed after the cycle that was running
    EXPECT_FALSE(run->timer().enabled());
    EXPECT_FALSE(run->busy());
}

// Work asked for during a cycle (the calibration's click) waits for that
// cycle's end and then runs once in the guard, before the timer's next cycle;
// a close asked meanwhile drops it.
TEST_F(GuideRunTest, WorkAskedDuringACycleRunsOnceItEnds)
{
    std::vector<std::string> order;
    bool busyInside = false;
    const auto work = [&] {
        order.push_back("work");
        busyInside = run->busy();
        run->tick(); // a timer tick inside the work's waits starts no cycle
    };
    run->startStop();
    bool asked = false;
    during = [&] {
        order.push_back("cycle");
        if (std::exchange(asked, true))
            return;
        EXPECT_TRUE(run->exclusiveAfterCycle(work));
        EXPECT_FALSE(run->exclusiveAfterCycle(work)); // one at a time
        EXPECT_TRUE(run->workWaiting());
    };
    fire();
    EXPECT_EQ(order, (std::vector<std::string>{"cycle", "work"}));
    EXPECT_TRUE(busyInside);
    EXPECT_FALSE(run->workWaiting());
    EXPECT_FALSE(run->busy());
    EXPECT_EQ(cycles, 1);
    fire(); // guiding goes on, without the work
    EXPECT_EQ(cycles, 2);
    EXPECT_EQ(order.size(), 3u);

    // Asked while nothing runs: at once.
    run->startStop();
    fire();
    ASSERT_EQ(run->state(), GuideRunState::Idle);
    EXPECT_TRUE(run->exclusiveAfterCycle(work));
    EXPECT_EQ(std::count(order.begin(), order.end(), "work"), 2);

    // A close asked during the cycle: the window goes, the work with it.
    bool dropped = false;
    during = [&] {
        run->exclusiveAfterCycle(work, [&] { dropped = true; });
        EXPECT_FALSE(run->requestClose());
    };
    run->cycleOnce();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(dropped);
    EXPECT_EQ(std::count(order.begin(), order.end(), "work"), 2);
    EXPECT_FALSE(run->workWaiting());
}

TEST_F(GuideRunTest, ACloseWaitsForASingleStep)
{
    EXPECT_TRUE(run->requestClose()); // idle: the window may close at once
    during = [&] { EXPECT_FALSE(run->requestClose()); };
    EXPECT_EQ(run->cycleOnce(), std::optional<bool>(true));
    EXPECT_EQ(closes, 1);
}

TEST_F(GuideRunTest, CloseDuringARunWaitsForTheNextTick)
{
    run->startStop();
    EXPECT_FALSE(run->requestClose());
    EXPECT_EQ(closes, 0);
    fire();
    EXPECT_EQ(cycles, 1);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(run->timer().enabled());
    EXPECT_TRUE(run->requestClose()); // the window's own close now passes
}

TEST_F(GuideRunTest, PartnerReadoutPausesTheRunWithOneLine)
{
    run->startStop();
    partnerPause = true;
    fire();
    fire();
    EXPECT_EQ(cycles, 0);
    EXPECT_EQ(protocol, std::vector<std::string>{"Pause wegen Bildauslesen am Master!"});
    partnerPause = false;
    fire();
    EXPECT_EQ(cycles, 1);
}

TEST_F(GuideRunTest, AFailingCycleReleasesTheGuard)
{
    during = [] { throw KovError(1007, "Auslesefehler"); };
    EXPECT_THROW(run->cycleOnce(), KovError);
    EXPECT_FALSE(run->busy());
    during = nullptr;
    EXPECT_EQ(run->cycleOnce(), std::optional<bool>(true));
}

} // namespace
} // namespace kov
