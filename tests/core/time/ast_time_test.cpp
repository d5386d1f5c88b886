/*
 * Checks Julian dates computed from plain numbers, the split of decimal degrees into parts and
 * text, and the time zone bias and name. JulianDate does not validate its input, so its results
 * are also compared with DateStringToJD, which does. Reported errors are caught through a hook
 * stored in the program, and the time zone comes from a fake clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/numtext/numtext.h"
#include "core/time/ast_time.h"
#include "core/time/sid_time.h"
#include "platform/program.h"
#include "platform/testing/fake_clock.h"

using namespace kov;

TEST(JulianDate, WorkedValuesAndCalendarChange)
{
    EXPECT_EQ(JulianDate(1, 1, 2000, 12), 2451545.0);
    EXPECT_EQ(JulianDate(15, 10, 1582, 0), 2299160.5);
    // The 4th was followed directly by the 15th in October 1582, so the two dates lie one day
    // apart.
    EXPECT_EQ(JulianDate(4, 10, 1582, 0), 2299159.5);
    EXPECT_EQ(JulianDate(1, 1, 1583, 0), 2299238.5);
    EXPECT_EQ(JulianDate(31, 12, 2023, 24), JulianDate(1, 1, 2024, 0));
    EXPECT_EQ(JulianDate(1, 1, 2024, 0), 2460310.5);
    EXPECT_EQ(JulianDate(31, 4, 2024, 0), JulianDate(1, 5, 2024, 0)); // nothing is checked
    EXPECT_EQ(JulianDate(1, 1, 2024, -6), 2460310.25);
    // A fraction of the day counts like hours: 2446895.5 for 0 h on the 10th plus 0.5.
    EXPECT_EQ(JulianDate(10.5f, 4, 1987, 0), 2446896.0);
}

TEST(JulianDate, AgreesWithTheCheckedDateAtMidnight)
{
    // Day 28 exists in every month, so the checked function accepts each combination, in leap
    // years and in common ones such as 1900.
    for (int y : {1600, 1900, 1999, 2000, 2024, 2100})
        for (int m = 1; m <= 12; ++m)
            EXPECT_EQ(JulianDate(28, static_cast<float>(m), static_cast<float>(y), 0),
                      DateStringToJD(28, std::to_string(m), std::to_string(y)))
                << y << "-" << m;
}

TEST(DegFromDouble, PartsAndText)
{
    ScopedDecimalChar comma(',');
    DegValue v = DegFromDouble(12.5);
    EXPECT_EQ(v.Deg, 12);
    EXPECT_EQ(v.Min, 30);
    EXPECT_EQ(v.Sec, 0);
    EXPECT_EQ(v.Text, "12°30'0\"");
    // 0.50042 * 60 = 30.0252 gives 30 minutes, and 0.0252 * 60 = 1.512 seconds, written with the
    // user's comma.
    EXPECT_EQ(DegFromDouble(1.50042).Text, "1°30'1,512\"");
    // Degrees are floored and minutes count upwards from there: -1 + 30 / 60 = -0.5.
    v = DegFromDouble(-0.5);
    EXPECT_EQ(v.Deg, -1);
    EXPECT_EQ(v.Min, 30);
    EXPECT_EQ(v.Text, "-1°30'0\"");
    // Minutes are cut off, but seconds are rounded without a carry: 0.9999999 * 60 leaves 59
    // minutes and 59.99964 seconds, which becomes 60.
    v = DegFromDouble(10.9999999);
    EXPECT_EQ(v.Min, 59);
    EXPECT_EQ(v.Sec, 60);
    EXPECT_EQ(v.Text, "10°59'60\"");
    EXPECT_EQ(v.DayFraction, 0);
}

TEST(DegFromDouble, OutOfRangeIsReportedAndZero)
{
    ScopedProgram program;
    std::vector<std::string> shown;
    // Keeps just the first argument, the name of the reporting function.
    program.get().get<TimeErrorReporter>().show = [&](const std::string& p, const std::string&,
                                                      const std::string&) { shown.push_back(p); };
    const DegValue v = DegFromDouble(40000);
    EXPECT_EQ(v.Deg, 0);
    EXPECT_EQ(v.Text, "");
    EXPECT_EQ(shown, std::vector<std::string>{"DegFromDouble"});
}

TEST(TimeZone, BiasAndName)
{
    FakeClock clock;
    // Minutes to add to local time to get UTC, so zones east of Greenwich are negative. The second
    // value does not affect the result.
    clock.setTimeZoneBias(-60, -120);
    EXPECT_EQ(GetTimeZoneBias(clock), -60); // standard bias only, all year
    EXPECT_EQ(GetTimeZoneName(clock), "MEZ");
    clock.setTimeZoneBias(-120, -120);
    EXPECT_EQ(GetTimeZoneName(clock), "MESZ");
    // A bias without a known name is returned as its number in text form.
    for (int bias : {0, 300, -180}) {
        clock.setTimeZoneBias(bias, bias);
        EXPECT_EQ(GetTimeZoneName(clock), std::to_string(bias));
    }
}
