// The counter behind the protocol's waits: on the system clock a fixed wait
// sleeps to its deadline; on a test hook it runs the fake counter on.
#include "camera/talvo/counter.h"
#include "camera/talvo/profile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

namespace kov::test {
namespace {

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

TEST(TalvoCounter, AFixedWaitOnTheSystemClockLastsItsTimeAndSleeps)
{
    talvo::Counter counter;
    const auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = threadCpuSeconds();
    counter.wait(talvo::kWait100ms);
    const double cpu = threadCpuSeconds() - cpu0;
    const auto wall = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(wall, std::chrono::milliseconds(100));
    // A spinning wait would burn the whole 100 ms on this thread.
    EXPECT_LT(cpu, 0.05);
}

int64_t g_fake = 0;
int64_t fakeCounter(void*)
{
    return g_fake += 10; // 1 us per read at 10 MHz
}

TEST(TalvoCounter, AHookedCounterIsRunOnWithoutRealTimeAndGivesTheTickCount)
{
    talvo::Counter counter;
    g_fake = (int64_t(1) << 32) * 10000 - 5 * 10000; // 5 ms before the tick count wraps
    counter.setHook(&fakeCounter, 10'000'000, nullptr);
    EXPECT_EQ(counter.ticks(), 0xFFFFFFFBu);
    const auto t0 = std::chrono::steady_clock::now();
    counter.wait(talvo::kWait1s);
    // Less than the real second the wait stands for, however busy the machine.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1)) << "fake time is free";
    const uint32_t after = counter.ticks();
    EXPECT_EQ(uint32_t(after - 0xFFFFFFFBu), 1000u) << "one second later, across the wrap";
}

} // namespace
} // namespace kov::test
