#pragma once
// Numbers as text, by the rules of the Visual-Basic-like language the program's
// behaviour is written in: rounding halves to the even neighbour, Int and Fix,
// the text of a single (7 significant digits) and a double (15), Format
// patterns, the user's decimal separator and strict conversions from text.
//
// The decimal separator is program-wide: decimalChar() is the character code
// of the user's decimal separator (',' = 44 or '.' = 46), set once at start
// from the locale (setDecimalChar(systemDecimalChar())) and set by tests to run
// a case under both separators. Texts shown to the user and read from the user
// use it; Val and the settings files always use '.'.
//
// Errors are KovError (platform/error.h): 13 type mismatch (a text that is not a
// number), 6 overflow (a value that does not fit the target type).
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace kov {

// ---- The user's decimal separator ------------------------------------------
// Character code of the decimal separator (44 for ',', 46 for '.').
int decimalChar();
void setDecimalChar(int code);
// The separator of the user's number format (QLocale().decimalPoint()).
int systemDecimalChar();

// Sets a decimal separator for its lifetime and restores the previous one (tests).
class ScopedDecimalChar {
public:
    explicit ScopedDecimalChar(int code) : previous_(decimalChar()) { setDecimalChar(code); }
    ~ScopedDecimalChar() { setDecimalChar(previous_); }
    ScopedDecimalChar(const ScopedDecimalChar&) = delete;
    ScopedDecimalChar& operator=(const ScopedDecimalChar&) = delete;

private:
    int previous_;
};

// ---- Rounding ---------------------------------------------------------------
// Round(x, digits): to the given number of decimals (0 to 15), halves to the
// even neighbour as seen on the decimal text of x (Round(2.5) = 2, Round(0.125, 2) = 0.12).
double Round(double x, int digits = 0);
// Nearest whole number, halves to even, as a double (no range check).
double RoundEven(double x);
// Int: the largest whole number not above x (floor). Fix: x without its fraction (toward 0).
double Int(double x);
double Fix(double x);

// Conversions of numbers that fail with error 6 when the rounded value does not
// fit: CInt 16-bit, CLng 32-bit, CByte 0..255; all round halves to even.
// CSng fails when |x| exceeds the single-precision range.
int16_t CInt(double x);
int32_t CLng(double x);
uint8_t CByte(double x);
float CSng(double x);

// ---- Strict conversions from text -------------------------------------------
// Accept surrounding blanks, a sign, digits with the user's decimal separator
// (decimalChar()) and an optional exponent (E+05). Any other text raises 13, a
// value out of range raises 6. CInt/CLng round halves to even.
double CDbl(std::string_view text);
float CSng(std::string_view text);
int16_t CInt(std::string_view text);
int32_t CLng(std::string_view text);
// True when the text is a number in the form CDbl reads (also one too large for a double).
bool IsNumeric(std::string_view text);
// A box's number as a window reads it: CDbl, or 0 for a text that is no number or beyond a double.
double NumberOrZero(std::string_view text);

// Val: reads a number with '.' as decimal point from the start of the text
// (blanks are skipped, "&H"/"&O" prefixes read hexadecimal/octal) and stops at
// the first character that does not belong; 0 when nothing is read. Blanks inside
// the number are skipped ("1 2" is 12). Only a value beyond the double range fails (6).
double Val(std::string_view text);

// ---- Text of numbers ----------------------------------------------------------
// CStr of a single / a double: 7 / 15 significant digits, trailing zeros and a
// trailing separator dropped, plain notation when 0.0001 <= |v| < 1E7 (single)
// or < 1E15 (double), otherwise mantissa + "E" + sign + at least two exponent
// digits (1,234568E+07, 1E-05); zero (also negative zero) is "0". The decimal
// separator is the user's (decimalChar()); the ...Dot forms always write '.'.
std::string CStrSingle(float v);
std::string CStrDouble(double v);
std::string CStrSingleDot(float v);
std::string CStrDoubleDot(double v);
// Whole numbers as decimal text, "-" in front of a negative value.
std::string CStr(int64_t v);
// Str: like CStr with '.' as decimal point and a leading blank for a value that is not negative.
std::string StrSingle(float v);
std::string StrDouble(double v);
std::string Str(int64_t v);

// Format(value, pattern) for number patterns: digit placeholders "0" (always a
// digit) and "#" (a digit only when significant), "." the decimal point (written
// as the user's separator), "," between placeholders groups thousands (with the
// user's group separator: '.' when the decimal separator is ',', else ','), other
// characters are copied; a ";" section for negative values is honoured. The
// value is rounded to the pattern's decimals with halves away from zero on its
// 15-digit decimal text, as Format does ("00.0" of -19.75 is "-19,8").
// An empty pattern gives CStrDouble.
std::string Format(double value, std::string_view pattern);
// A single is first taken to its 7 significant digits (2.675f formats as 2.68 with "0.00").
std::string Format(float value, std::string_view pattern);
std::string Format(int64_t value, std::string_view pattern);
// Any other whole-number type (int, int16_t, uint8_t, unsigned, ...).
template <std::integral T> std::string Format(T value, std::string_view pattern)
{
    return Format(static_cast<int64_t>(value), pattern);
}
// The same with '.' as decimal point whatever the user's separator (files).
std::string FormatDot(double value, std::string_view pattern);
std::string FormatDot(float value, std::string_view pattern);

// Format of a date/time: "YYYY" "YY" year, "MM" "M" month (in a time context
// "MM"/"NN" after "HH" and "N" are minutes), "DD" "D" day, "HH" "H" hour,
// "NN" "N" minutes, "SS" "S" seconds; letters case-insensitive; ":" and "/"
// and every other character are copied. Format(now, "HH:NN:SS") gives 21:05:09.
std::string Format(const WallTime& t, std::string_view pattern);

} // namespace kov
