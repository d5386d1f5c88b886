/*
 * Checks how numbers are rounded, converted to narrower types, read from text and written as text.
 * The parameterized tests run once with a comma and once with a point as the user's separator;
 * they state texts with a comma, and t() swaps it for the run. Failures are compared as error
 * numbers through errorOf. The separator belongs to the current program, so tests that set it do
 * so inside a ScopedProgram. The last test compares the digits with those that snprintf prints.
 */
#include "core/numtext/numtext.h"
#include "core/numtext/numtext_detail.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/program.h"
#include "tests/core/numtext/separators.h"

namespace kov {
namespace {

// Turns a thrown KovError into its number, with 0 meaning that f returned normally. Another
// exception type is not caught here and fails the test.
int errorOf(auto&& f)
{
    try {
        f();
    } catch (const KovError& e) {
        return e.number();
    }
    return 0;
}

class NumTextBothSeparators : public testing::TestWithParam<char> {
protected:
    // Members are built top down and destroyed bottom up, so the separator is set within this
    // program and sep_ ends before the program does.
    ScopedProgram program_;
    ScopedDecimalChar sep_{GetParam()};
    // Writes a text given with "," as the user's separator.
    std::string t(std::string s) const
    {
        // With a point as the parameter "1,5E+3" becomes "1.5E+3"; with a comma the text comes
        // back unchanged.
        for (char& c : s)
            if (c == ',')
                c = GetParam();
        return s;
    }
};

INSTANTIATE_TEST_SUITE_P(Separators, NumTextBothSeparators, testing::Values(',', '.'), separatorName);

TEST(NumText, RoundingHalvesGoToTheEvenNeighbour)
{
    struct Case {
        double x;
        int cint;
    };
    // 2.5 lies midway between 2 and 3 and goes to 2, while 3.5 goes to 4. 2.4999 and -1.6 are no
    // ties and take the nearest integer. The three functions share one expected value.
    for (const Case c :
         {Case{0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {-0.5, 0}, {3.5, 4}, {2.4999, 2}, {-1.6, -2}}) {
        EXPECT_EQ(CInt(c.x), c.cint) << c.x;
        EXPECT_EQ(CLng(c.x), c.cint) << c.x;
        EXPECT_EQ(Round(c.x), c.cint) << c.x;
    }
    // The same rule holds for the last kept decimal: 0.125 goes down to 0.12, but 0.135 goes up to
    // 0.14, because 2 and 4 are the even digits.
    EXPECT_DOUBLE_EQ(Round(0.125, 2), 0.12);
    EXPECT_DOUBLE_EQ(Round(0.135, 2), 0.14);
    EXPECT_DOUBLE_EQ(Round(2.675, 2), 2.68); // a decimal half, though stored a hair below
    EXPECT_DOUBLE_EQ(Round(1.2345, 3), 1.234);
    // A tie between -1.00 and -1.01; the even last digit is 0.
    EXPECT_DOUBLE_EQ(Round(-1.005, 2), -1.0);
    EXPECT_DOUBLE_EQ(Round(12345.6789, 0), 12346);
}

TEST(NumText, IntFloorsAndFixTruncates)
{
    // The two functions differ for negative fractions: Int goes down to the next lower integer,
    // Fix cuts towards zero.
    EXPECT_EQ(Int(2.7), 2);
    EXPECT_EQ(Int(-2.2), -3);
    EXPECT_EQ(Fix(-2.7), -2);
    EXPECT_EQ(Fix(2.7), 2);
}

TEST(NumText, ConversionsOverflowWithError6)
{
    // The range applies to the rounded value. 32767.4 becomes 32767 and fits, while 32767.5 is a
    // tie that goes to the even 32768, one too many.
    EXPECT_EQ(CInt(32767.4), 32767);
    EXPECT_EQ(CInt(-32768.5), -32768); // half to even stays in range
    EXPECT_EQ(errorOf([] { CInt(32767.5); }), err::Overflow);
    EXPECT_EQ(errorOf([] { CInt(-32769.0); }), err::Overflow);
    EXPECT_EQ(errorOf([] { CInt(40000.0); }), err::Overflow);
    EXPECT_EQ(CLng(2147483647.0), 2147483647);
    // A double holds this half exactly, and its even neighbour 2147483648 is one above the range.
    EXPECT_EQ(errorOf([] { CLng(2147483647.5); }), err::Overflow);
    // NaN compares false with both limits, so a plain test for "too small or too large" would let
    // it through to the cast.
    EXPECT_EQ(errorOf([] { CLng(std::nan("")); }), err::Overflow);
    EXPECT_EQ(CByte(255.4), 255);
    // Rounds to -1, just below the byte range.
    EXPECT_EQ(errorOf([] { CByte(-0.6); }), err::Overflow);
    // The largest float is about 3.4028E+38: 1e39 cannot be held, 3.4e38 still can.
    EXPECT_EQ(errorOf([] { CSng(1e39); }), err::Overflow);
    EXPECT_FLOAT_EQ(CSng(3.4e38), 3.4e38f);
}

TEST_P(NumTextBothSeparators, StrictTextConversionsUseTheUsersSeparator)
{
    EXPECT_DOUBLE_EQ(CDbl(t("0,5")), 0.5);
    // Blanks around the number are accepted; one between digits, as in "1 2" below, is not.
    EXPECT_DOUBLE_EQ(CDbl(t("  -12,25 ")), -12.25);
    EXPECT_DOUBLE_EQ(CDbl(t("1,5E+3")), 1500);
    EXPECT_DOUBLE_EQ(CDbl(t(",5")), 0.5);
    EXPECT_DOUBLE_EQ(CDbl("&H10"), 16);
    EXPECT_FLOAT_EQ(CSng(t("0,1")), 0.1f);
    // Text follows the same half to even rule as a double: 2,5 gives 2 and 3,5 gives 4.
    EXPECT_EQ(CInt(t("2,5")), 2);
    EXPECT_EQ(CInt(t("3,5")), 4);
    EXPECT_EQ(CLng("-70000"), -70000);

    // The other separator is not a number: "0.5" on a comma system is no 5.
    const std::string other = GetParam() == ',' ? "0.5" : "0,5";
    // The whole text has to be a number, unlike with Val: a trailing letter, a second sign, an
    // inner blank or a hex prefix without digits is a type mismatch, and so is an empty text.
    for (const std::string& bad : {std::string(""), std::string(" "), std::string("abc"), std::string("1x"),
                                   std::string("--1"), std::string("1 2"), other, std::string("&H")})
        EXPECT_EQ(errorOf([&] { CDbl(bad); }), err::TypeMismatch) << "'" << bad << "'";
    // Well-formed text whose value is too large reports an overflow, not a type mismatch, so
    // callers can tell the two apart.
    EXPECT_EQ(errorOf([] { CInt("32768"); }), err::Overflow);
    EXPECT_EQ(errorOf([] { CLng("3000000000"); }), err::Overflow);
    EXPECT_EQ(errorOf([] { CSng("1E39"); }), err::Overflow);
    EXPECT_EQ(errorOf([] { CDbl("1E400"); }), err::Overflow);
    EXPECT_TRUE(IsNumeric(t("1,25")));
    EXPECT_FALSE(IsNumeric(other));
    // A box's number: what is no number, or too large, reads as 0.
    EXPECT_DOUBLE_EQ(NumberOrZero(t("-12,25")), -12.25);
    for (const std::string& none : {std::string(""), other, std::string("1E400")})
        EXPECT_EQ(NumberOrZero(none), 0.0) << none;
}

TEST_P(NumTextBothSeparators, ValAlwaysReadsPointAndStopsAtTheFirstBadCharacter)
{
    // These texts do not go through t(): the results must be the same in both runs.
    EXPECT_DOUBLE_EQ(Val("12.5"), 12.5);
    EXPECT_DOUBLE_EQ(Val("12,5"), 12);
    // Blanks are skipped even between digits, so the digits join to 123 before the letter ends the
    // number.
    EXPECT_DOUBLE_EQ(Val(" 1 2 3abc"), 123);
    EXPECT_DOUBLE_EQ(Val("-3.5e2x"), -350);
    EXPECT_DOUBLE_EQ(Val("abc"), 0);
    EXPECT_DOUBLE_EQ(Val(""), 0);
    EXPECT_DOUBLE_EQ(Val("&HFF"), 255);
    // Four hex digits are read as a signed 16-bit value: 65535 - 65536 = -1. With two digits, &HFF
    // stays 255.
    EXPECT_DOUBLE_EQ(Val("&HFFFF"), -1);
    // An exponent letter without digits after it adds nothing, and the 1 before it stands.
    EXPECT_DOUBLE_EQ(Val("1e"), 1);
}

TEST_P(NumTextBothSeparators, SingleAndDoubleTextHaveSevenAndFifteenDigits)
{
    struct Case {
        float v;
        const char* text;
    };
    // Seven whole digits still fit the plain form; 12345678 has eight and becomes 1,234568E+07. On
    // the small side 0,0001 stays plain and the next power of ten switches to an exponent. Minus
    // zero loses its sign.
    for (const Case c : {Case{0.1f, "0,1"},
                         {1.5f, "1,5"},
                         {-2.25f, "-2,25"},
                         {0.0f, "0"},
                         {-0.0f, "0"},
                         {1234567.0f, "1234567"},
                         {12345678.0f, "1,234568E+07"},
                         {1e7f, "1E+07"},
                         {0.0001f, "0,0001"},
                         {0.00001f, "1E-05"},
                         {1e31f, "1E+31"},
                         {3.4028235e38f, "3,402823E+38"},
                         {1.0f / 3.0f, "0,3333333"},
                         {100.0f, "100"}})
        EXPECT_EQ(CStrSingle(c.v), t(c.text)) << c.text;

    struct DCase {
        double v;
        const char* text;
    };
    // 0.1 + 0.2 is stored slightly above 0.3; at fifteen digits the excess vanishes.
    // 123456789012345 just fits, while 1e15 has sixteen digits and takes the exponent form.
    for (const DCase c : {DCase{0.1, "0,1"},
                          {1.0 / 3.0, "0,333333333333333"},
                          {0.1 + 0.2, "0,3"},
                          {123456789012345.0, "123456789012345"},
                          {1e15, "1E+15"},
                          {-1.5e-7, "-1,5E-07"},
                          {2.0 / 3.0 * 1e20, "6,66666666666667E+19"},
                          {1e100, "1E+100"}})
        EXPECT_EQ(CStrDouble(c.v), t(c.text)) << c.text;

    // The Dot variants write a point in both runs.
    EXPECT_EQ(CStrSingleDot(1.5f), "1.5");
    EXPECT_EQ(CStrDoubleDot(-0.25), "-0.25");
    // The Str family keeps a place for the sign, blank when the number is not negative, and
    // StrDouble drops the zero before the point. CStr has no such blank.
    EXPECT_EQ(StrDouble(0.5), " .5");
    EXPECT_EQ(StrSingle(-1.5f), "-1.5");
    EXPECT_EQ(Str(7), " 7");
    EXPECT_EQ(CStr(-7), "-7");
}

TEST(NumText, DecimalCharIsProgramWideAndFreshPerProgram)
{
    ScopedProgram p;
    setDecimalChar(',');
    EXPECT_EQ(decimalChar(), ',');
    {
        // The inner program starts with a point instead of inheriting the comma, and the outer
        // value is back once it ends.
        ScopedProgram inner;
        EXPECT_EQ(decimalChar(), '.');
    }
    EXPECT_EQ(decimalChar(), ',');
    // The machine's locale decides this value, so the test can check no more than its plausible
    // range.
    const int sys = systemDecimalChar();
    EXPECT_TRUE(sys == ',' || sys == '.' || sys > 127);
}

// The digits every number text starts from are printf's exactly rounded ones,
// also on the ties and at the ends of the range, for singles and doubles.
TEST(DecimalDigits, AreTheExactlyRoundedOnesOfPrintf)
{
    // The list mixes decimal ties, the largest and smallest positive doubles, and values such as
    // 9.9999995, where rounding to seven digits can carry into the next power of ten.
    const double values[] = {0.05,
                             0.15,
                             0.25,
                             2.5,
                             1e-300,
                             1.7976931348623157e308,
                             4.9e-324,
                             -20.0,
                             -5.35,
                             12.05,
                             1234567.5,
                             0.1 + 0.2,
                             65535.0,
                             1.0 / 3,
                             9.9999995,
                             99999.995,
                             123456789012345.6,
                             5e-5};
    for (const double v : values)
        for (const int significant : {7, 15}) {
            char buf[64];
            // This format prints one digit before the point, hence one decimal fewer than the
            // significant digits. The sign is left out here and compared separately.
            std::snprintf(buf, sizeof buf, "%.*e", significant - 1, std::fabs(v));
            std::string digits;
            // p stops at the 'e', so that p + 1 can be read as the exponent later. 12.05 at seven
            // digits prints 1.205000e+01, which gives digits 1205 and exponent 1.
            const char* p = buf;
            for (; *p != 'e'; ++p)
                if (*p >= '0' && *p <= '9')
                    digits += *p;
            // Decimal holds no trailing zeros, so they must go here too; one digit is kept in any
            // case.
            while (digits.size() > 1 && digits.back() == '0')
                digits.pop_back();
            const detail::Decimal d = detail::decimalOf(v, significant);
            SCOPED_TRACE(buf);
            EXPECT_EQ(d.digits, digits);
            EXPECT_EQ(d.exponent, std::atoi(p + 1));
            EXPECT_EQ(d.negative, v < 0);
        }
}

} // namespace
} // namespace kov
