/*
 * Drives the fake clock by hand and checks that its counter, tick count and calendar times move as
 * one. Sleeping returns at once and merely advances the time, which is then visible to the sleep
 * hook. The last test checks the conversion between calendar fields and epoch milliseconds in both
 * directions.
 */
#include "platform/testing/fake_clock.h"

#include <gtest/gtest.h>

namespace kov {
namespace {

TEST(FakeClock, SleepAdvancesEveryClockTogether)
{
    FakeClock c;
    const int64_t perf = c.perfCounter();
    const uint32_t tick = c.tickCount();
    const WallTime utc = c.utcTime();
    EXPECT_EQ(utc.hour, 12);
    EXPECT_EQ(c.localTime().hour, 13); // bias -60

    c.sleepMs(61'500);
    // kFrequency is in counts per second, so a thousandth of it is the counts per millisecond.
    EXPECT_EQ(c.perfCounter() - perf, 61'500 * (FakeClock::kFrequency / 1000));
    EXPECT_EQ(c.tickCount() - tick, 61'500u);
    EXPECT_EQ(c.utcTime().minute, 1);
    // 61,500 ms is one minute, one second and 500 ms past the starting hour.
    EXPECT_EQ(c.utcTime().second, 1);
    EXPECT_EQ(c.utcTime().millisecond, 500);
    EXPECT_EQ(c.localTime().minute, 1);
    EXPECT_EQ(c.sleepCalls(), 1);
    EXPECT_EQ(c.sleptMs(), 61'500);
}

TEST(FakeClock, TickCountWrapsAndMicrosecondsCarry)
{
    FakeClock c;
    c.setTickCount(0xFFFF'FFF0u);
    c.advanceMs(0x20);
    // 0xFFFFFFF0 + 0x20 is 0x100000010, of which 32 bits keep 0x10.
    EXPECT_EQ(c.tickCount(), 0x10u);
    const int64_t perf = c.perfCounter();
    c.advanceUs(600);
    c.advanceUs(600);
    // 1,200 microseconds at ten counts each. Neither step reaches a millisecond alone, so the
    // remainder has to be kept between calls.
    EXPECT_EQ(c.perfCounter() - perf, 12'000);
    EXPECT_EQ(c.tickCount(), 0x11u); // 1.2 ms: one whole millisecond carried
}

TEST(FakeClock, SleepHookSeesTheNewTime)
{
    FakeClock c;
    std::vector<uint32_t> seen;
    c.onSleep([&](int ms) { seen.push_back(c.tickCount()); });
    const uint32_t start = c.tickCount();
    c.sleepMs(5);
    // A sleep of zero moves no time but still runs the hook and counts as a call.
    c.sleepMs(0);
    EXPECT_EQ(seen, (std::vector<uint32_t>{start + 5, start + 5}));
    EXPECT_EQ(c.sleepCalls(), 2);
}

TEST(FakeClock, LocalTimeFollowsTheCurrentBias)
{
    FakeClock c;
    // The standard bias comes first, then the current one, which is what the local time conversion
    // uses.
    c.setTimeZoneBias(-60, -120);
    c.setLocalTime({2024, 7, 1, 1, 30, 0, 0, 0});
    // 01:30 on 1 July minus 120 minutes is 23:30 on 30 June, so day and month both step back.
    const WallTime utc = c.utcTime();
    EXPECT_EQ(utc.day, 30);
    EXPECT_EQ(utc.month, 6);
    EXPECT_EQ(utc.hour, 23);
    EXPECT_EQ(c.timeZoneStandardBias(), -60);
    EXPECT_EQ(c.timeZoneCurrentBias(), -120);
    EXPECT_EQ(c.localTime().hour, 1);
}

TEST(FakeClock, CalendarConversionRoundTrips)
{
    struct Case {
        WallTime t;
        int64_t epochMs;
    };
    // Chosen for the calendar's edges: a leap day, 1 March of a leap and of a non-leap century
    // year, and a moment before 1970, where dividing must round down. Weekdays count from Sunday
    // as 0.
    const Case cases[] = {
        {{1970, 1, 1, 0, 0, 0, 0, 4}, 0},
        {{2024, 2, 29, 23, 59, 59, 999, 4}, 1'709'251'199'999},
        {{2000, 3, 1, 0, 0, 0, 0, 3}, 951'868'800'000},
        {{1969, 12, 31, 23, 59, 59, 0, 3}, -1000},
        {{2100, 3, 1, 12, 0, 0, 0, 1}, 4'107'585'600'000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(epochMsFromWallTime(c.t), c.epochMs) << c.t.year;
        const WallTime back = wallTimeFromEpochMs(c.epochMs);
        EXPECT_EQ(back.year, c.t.year);
        EXPECT_EQ(back.month, c.t.month);
        EXPECT_EQ(back.day, c.t.day);
        EXPECT_EQ(back.hour, c.t.hour);
        EXPECT_EQ(back.second, c.t.second);
        EXPECT_EQ(back.millisecond, c.t.millisecond);
        EXPECT_EQ(back.dayOfWeek, c.t.dayOfWeek) << c.t.year;
    }
}

} // namespace
} // namespace kov
