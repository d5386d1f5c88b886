/*
 * Checks the text that Format and FormatDot produce for numbers under both decimal separators, and
 * the date and time patterns. The number tests run once with a comma and once with a point as the
 * user's separator. Expected texts are written with a comma, and t() turns them into the form for
 * the current run.
 */
#include <gtest/gtest.h>

#include "core/numtext/numtext.h"
#include "platform/program.h"
#include "tests/core/numtext/separators.h"

namespace kov {
namespace {

class FormatBothSeparators : public testing::TestWithParam<char> {
protected:
    ScopedProgram program_;
    ScopedDecimalChar sep_{GetParam()};
    // Replaces every comma, so it suits only texts without grouping marks.
    std::string t(std::string s) const
    {
        for (char& c : s)
            if (c == ',')
                c = GetParam();
        return s;
    }
};

INSTANTIATE_TEST_SUITE_P(Separators, FormatBothSeparators, testing::Values(',', '.'), separatorName);

TEST_P(FormatBothSeparators, NumberPatterns)
{
    struct Case {
        double v;
        const char* pattern;
        const char* text; // with "," for the user's separator
    };
    // The less obvious rows: -0.04 rounds to zero but keeps its minus, # drops a leading zero yet
    // leaves the separator in "1,", and a second section such as (0) replaces the minus sign.
    for (const Case c : {
             Case{7, "00", "07"},
             {123, "00", "123"},
             {5, "000", "005"},
             {42, "00000", "00042"},
             {1, "00000000", "00000001"},
             {-19.75, "00.0", "-19,8"}, // halves away from zero, as Format rounds
             {12.05, "00.0", "12,1"},
             {-0.04, "00.0", "-00,0"},
             {3.14159, "0.00", "3,14"},
             {0.125, "0.00", "0,13"},
             {2.5, "0", "3"},
             {0.5, "#.##", ",5"},
             {1, "#.##", "1,"},
             {1.5, "0.0#", "1,5"},
             {1.256, "0.0#", "1,26"},
             {0, "#", ""},
             {999.96, "0.0", "1000,0"},
             {-5, "0;(0)", "(5)"},
             {0, "0;-0;\"null\"", "null"},
             {12.5, "0.0 \"s\"", "12,5 s"},
             {1.5, "", "1,5"},
         }) {
        std::string expected = c.text;
        // Only the decimal point follows the user's separator here; grouping is tested below.
        EXPECT_EQ(Format(c.v, c.pattern), t(expected)) << c.v << " " << c.pattern;
    }
}

TEST_P(FormatBothSeparators, ThousandsGroupingUsesTheOtherSeparator)
{
    const std::string expected = GetParam() == ',' ? "1.234.567,50" : "1,234,567.50";
    EXPECT_EQ(Format(1234567.5, "#,##0.00"), expected);
    EXPECT_EQ(Format(12.0, "#,##0"), "12");
}

TEST_P(FormatBothSeparators, WholeNumbersAndFileForm)
{
    // This is 2^53 + 1, which a double cannot hold, so whole numbers must not pass through one.
    EXPECT_EQ(Format(int64_t{9007199254740993}, "0"), "9007199254740993");
    EXPECT_EQ(Format(7, "00"), "07");
    EXPECT_EQ(Format(-7, "000"), "-007");
    EXPECT_EQ(Format(int16_t{-7}, "00"), "-07");
    EXPECT_EQ(Format(uint8_t{200}, "0000"), "0200");
    // Above the largest signed 32-bit value, so the unsigned type must be kept.
    EXPECT_EQ(Format(4000000000u, "0"), "4000000000");
    EXPECT_EQ(FormatDot(-19.75, "00.0"), "-19.8");
    // A single formats from its 7 significant digits, a double from its 15.
    EXPECT_EQ(Format(2.675f, "0.00"), t("2,68"));
    // Widened to double, 2.675f is about 2.67499995 and rounds down. As a float it counts as 2.675
    // and rounds up to 2,68.
    EXPECT_EQ(Format(static_cast<double>(2.675f), "0.00"), t("2,67"));
    EXPECT_EQ(Format(0.1f, "0.000000000"), t("0,100000000"));
    EXPECT_EQ(FormatDot(1.5f, ""), "1.5");
}

TEST(Format, DateAndTimePatterns)
{
    WallTime w;
    w.year = 2024;
    w.month = 3;
    w.day = 5;
    w.hour = 21;
    w.minute = 7;
    w.second = 9;
    EXPECT_EQ(Format(w, "HH:NN:SS"), "21:07:09");
    // MM after the hours means minutes, 07, while mm in the date patterns below means the month,
    // 03.
    EXPECT_EQ(Format(w, "HHMM"), "2107");
    EXPECT_EQ(Format(w, "hh:mm"), "21:07");
    EXPECT_EQ(Format(w, "yyyy-mm-dd"), "2024-03-05");
    EXPECT_EQ(Format(w, "dd/mm/yy"), "05/03/24");
    EXPECT_EQ(Format(w, "d.m.yyyy h:n:s"), "5.3.2024 21:7:9");
}

} // namespace
} // namespace kov
