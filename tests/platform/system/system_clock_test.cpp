/*
 * Runs the real clock against the system: the two counters around a short sleep, then time zone
 * biases under several values of TZ. A bias is UTC minus local time in minutes, so zones east of
 * Greenwich are negative.
 */
#include "platform/system/system_clock.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <string>

#include "tests/support/test_support.h"

namespace kov {
namespace {

// Sets TZ for the test and restores the previous zone afterwards.
class ScopedTimeZone {
public:
    // Members are initialised before the constructor body, so tzset already reads the new TZ.
    explicit ScopedTimeZone(const char* zone) : tz_("TZ", zone) { tzset(); }
    ~ScopedTimeZone() { tzset(); }

private:
    test::ScopedEnv tz_;
};

// Gives noon UTC of the date, whatever TZ says, because timegm ignores the zone. Year and month
// are shifted to the ranges of std::tm: July 2024 becomes 124 and 6.
time_t utcSeconds(int year, int month, int day)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    return timegm(&tm);
}

TEST(SystemClock, CountersRunForwardAndAgree)
{
    SystemClock c;
    EXPECT_EQ(c.perfFrequency(), 1'000'000'000);
    const int64_t p0 = c.perfCounter();
    const uint32_t t0 = c.tickCount();
    c.sleepMs(20);
    const int64_t p1 = c.perfCounter();
    const uint32_t t1 = c.tickCount();
    EXPECT_GE(p1 - p0, 20'000'000);
    EXPECT_GE(t1 - t0, 19u); // whole milliseconds of the same monotonic clock
    // Ticks are cut to whole milliseconds, so going from 0.9 to 21.0 shows 21 ticks for 20.1 ms;
    // the extra one allows for that.
    EXPECT_LE(static_cast<int64_t>(t1 - t0), (p1 - p0) / 1'000'000 + 1);
}

TEST(SystemClock, BerlinBiasesAndWallTimes)
{
    ScopedTimeZone berlin("Europe/Berlin");
    SystemClock c;
    EXPECT_EQ(c.timeZoneStandardBias(), -60);
    EXPECT_EQ(timeZoneBiasAt(utcSeconds(2024, 7, 15)), -120);
    EXPECT_EQ(timeZoneBiasAt(utcSeconds(2024, 1, 15)), -60);
    const int current = c.timeZoneCurrentBias();
    EXPECT_TRUE(current == -60 || current == -120) << current;

    const WallTime utc = c.utcTime();
    const WallTime local = c.localTime();
    // The added day keeps the difference positive across midnight: 23:30 UTC and 00:30 local give
    // -1380 + 1440 = 60.
    const int diffMinutes = ((local.hour - utc.hour) * 60 + local.minute - utc.minute + 24 * 60) % (24 * 60);
    EXPECT_EQ(diffMinutes, -current);
    EXPECT_GE(utc.year, 2024);
}

TEST(SystemClock, StandardBiasInTheSouthAndWithoutDaylightSaving)
{
    {
        ScopedTimeZone sydney("Australia/Sydney");
        // January is summer in Sydney, so a January offset would give -660 here.
        EXPECT_EQ(SystemClock().timeZoneStandardBias(), -600);
    }
    {
        ScopedTimeZone utc("UTC");
        SystemClock c;
        EXPECT_EQ(c.timeZoneStandardBias(), 0);
        EXPECT_EQ(c.timeZoneCurrentBias(), 0);
    }
    {
        ScopedTimeZone newYork("America/New_York");
        EXPECT_EQ(SystemClock().timeZoneStandardBias(), 300);
    }
}

} // namespace
} // namespace kov
