/*
 * Checks how dates, times of day and signed angles are packed into one double and taken apart
 * again. A date becomes (year * 16 + month) * 32 + day, while times and angles are totals in
 * seconds, and the reverse calls return the parts together with a formatted text. Angle texts
 * follow the current decimal character, and a value too large to take apart is reported through
 * the program's TimeErrorReporter, so the tests concerned set up that state first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/numtext/numtext.h"
#include "core/time/time_text.h"
#include "platform/program.h"

using namespace kov;

TEST(DateToAST, PacksAndCorrectsShortYears)
{
    // The year is passed by reference and corrected in place, so a variable is needed: 24 becomes
    // 2024 and packs as (2024 * 16 + 3) * 32 + 15 = 1036399, while 99 is left as it is.
    int16_t year = 24;
    EXPECT_EQ(DateToAST(year, 3, 15), 1036399.0);
    EXPECT_EQ(year, 2024);
    year = 99;
    EXPECT_EQ(DateToAST(year, 12, 31), (99.0 * 16 + 12) * 32 + 31);
    EXPECT_EQ(year, 99);
    year = 2024;
    EXPECT_EQ(DateToAST(year, 3, 15.5), 1036399.5); // the day keeps its fraction
}

TEST(DateFromAST, PartsAndStyles)
{
    const DateTimeValue d = DateFromAST(1036399, "deu_short");
    EXPECT_EQ(d.Year, 2024);
    EXPECT_EQ(d.Month, 3);
    EXPECT_EQ(d.Day, 15);
    EXPECT_EQ(d.Text, "15/03/24");
    EXPECT_EQ(DateFromAST(1036399, "usa_long").Text, "2024/03/15");
    EXPECT_EQ(DateFromAST(1036399, "").Text, "");
    int16_t y = 2005;
    EXPECT_EQ(DateFromAST(DateToAST(y, 1, 2), "deu_short").Text, "02/01/05");
    EXPECT_EQ(DateFromAST(DateToAST(y, 1, 2.25), "deu_short").Day, 2.25);
}

TEST(DateFromAST, ValueBeyondTheYearFieldIsReportedAsDateFromAST)
{
    ScopedProgram program;
    std::vector<std::string> shown;
    program.get().get<TimeErrorReporter>().show = [&](const std::string& proc, const std::string&,
                                                      const std::string& extra) {
        shown.push_back(proc);
        EXPECT_TRUE(extra.empty());
    };
    // 1e12 / 512 is about 1.95e9, far outside a 16-bit year. The caller gets a zero year and an
    // empty text, not an exception.
    const DateTimeValue d = DateFromAST(1e12, "usa_long");
    EXPECT_EQ(d.Year, 0);
    EXPECT_EQ(d.Text, "");
    EXPECT_EQ(shown, std::vector<std::string>{"DateFromAST"});
    EXPECT_EQ(TimeFromAST(1e12).Text, "");
    EXPECT_EQ(DegFromAst(-1e12).Text, "");
    EXPECT_EQ(shown, (std::vector<std::string>{"DateFromAST", "TimeFromAST", "DegFromAst"}));
}

TEST(TimeToAST, RoundsToThreeDecimals)
{
    EXPECT_DOUBLE_EQ(TimeToAST(21, 5, 9.1234), 75909.123);
    EXPECT_EQ(TimeToAST(21, 5, 9), 75909.0);
    EXPECT_EQ(TimeToAST(13, 0, 0), 46800.0);
    EXPECT_EQ(TimeToAST(30, 0, 0), 108000.0);         // hours beyond a day are kept
    EXPECT_DOUBLE_EQ(TimeToAST(0, 0, 0.0125), 0.012); // half to even
}

TEST(TimeFromAST, PartsAndText)
{
    struct Case {
        double seconds;
        int deg, min;
        double sec;
        const char* text;
    };
    const Case cases[] = {
        {75909, 21, 5, 9, "21:05:09"},
        {46800, 13, 0, 0, "13:00:00"},
        {0, 0, 0, 0, "00:00:00"},
        {75909.4, 21, 5, 9.4, "21:05:09"},
        // The text rounds the total and carries: never 60 seconds.
        {3599.6, 0, 59, 59.6, "01:00:00"},
        {59.5, 0, 0, 59.5, "00:01:00"}, // half to even: 60 s
        {58.5, 0, 0, 58.5, "00:00:58"},
        {86399.2, 23, 59, 59.2, "23:59:59"},
        // A time of day that would read 24:00:00 stays on its day.
        {86399.6, 23, 59, 59.6, "23:59:59"},
        {90000, 25, 0, 0, "25:00:00"}, // beyond a day (not a time of day): as it is
    };
    for (const Case& c : cases) {
        const DegValue v = TimeFromAST(c.seconds);
        EXPECT_EQ(v.Deg, c.deg) << c.seconds;
        EXPECT_EQ(v.Min, c.min) << c.seconds;
        // The seconds are what remains of the total, as in 75909.4 - 75900 = 9.4, so they carry a
        // small floating-point error.
        EXPECT_NEAR(v.Sec, c.sec, 1e-9) << c.seconds;
        EXPECT_EQ(v.Text, c.text) << c.seconds;
        EXPECT_DOUBLE_EQ(v.DayFraction, c.seconds / 86400) << c.seconds;
    }
}

TEST(DegFromAst, PartsTextAndSign)
{
    ScopedDecimalChar comma(',');
    // 45000 is 12 * 3600 + 30 * 60. Only the degrees carry the sign, so DegToAst has to apply it
    // to the whole sum: adding the minutes to -43200 would give -41400.
    const DegValue v = DegFromAst(-45000);
    EXPECT_EQ(v.Deg, -12);
    EXPECT_EQ(v.Min, 30);
    EXPECT_EQ(v.Sec, 0);
    EXPECT_EQ(v.Text, "-12°30'0\"");
    EXPECT_EQ(v.DayFraction, 0);
    EXPECT_EQ(DegToAst(-12, 30, 0), -45000);
    EXPECT_EQ(DegFromAst(38820.5).Text, "10°47'0,5\"");
    {
        ScopedDecimalChar dot('.');
        EXPECT_EQ(DegFromAst(38820.5).Text, "10°47'0.5\"");
    }
    // Between -1° and 0 the sign survives in the record and the text.
    const DegValue small = DegFromAst(-1800);
    EXPECT_EQ(small.Deg, 0);
    EXPECT_TRUE(small.Negative);
    EXPECT_EQ(small.Text, "-0°30'0\"");
    EXPECT_EQ(DegToAst(small), -1800);
    EXPECT_FALSE(DegFromAst(0).Negative);
}

TEST(DegFromAst, RoundTripsThroughParts)
{
    for (double v :
         {-45000.0, -1800.0, -0.5, -3599.999, -3600.0, 0.0, 1.25, 38820.0, 324000.123, -1295999.999}) {
        const DegValue d = DegFromAst(v);
        EXPECT_DOUBLE_EQ(DegToAst(d), v) << v;
        // Zero degrees cannot carry a sign: -1800 splits into 0, 30, 0, which reads as +1800. Such
        // values come back only through the record and its Negative flag.
        if (d.Deg != 0 || v >= 0) {
            EXPECT_DOUBLE_EQ(DegToAst(d.Deg, d.Min, d.Sec), v) << v;
        }
    }
}
