/*
 * Packs dates, times of day and angles into single doubles and splits such doubles back into parts
 * and text. Splitting takes the largest unit first and subtracts it before the next, so each part
 * depends on the ones before it. Whole parts pass through wholeInt16 or wholeUInt8, whose KovError
 * the conversions catch and hand to reportTimeError. DegToAst for texts and AtnDeg differ: their
 * own errors reach the caller.
 */
#include "core/time/time_text.h"

#include <cmath>
#include <limits>

#include "core/entry/error_box.h"
#include "core/numtext/numtext.h"
#include "platform/error.h"
#include "platform/program.h"

namespace kov {

void reportTimeError(const std::string& procedure, const std::string& description)
{
    auto& show = program().get<TimeErrorReporter>().show;
    if (show)
        show(procedure, description, std::string());
    else
        ShowModuleError(procedure, description);
}

namespace {

void report(const char* procedure, const KovError& e)
{
    reportTimeError(procedure, e.description());
}

// The whole part (floor) of x as a 16-bit value; error 6 when it does not fit.
int16_t wholeInt16(double x)
{
    const double w = std::floor(x);
    // Written as a negated range test so that NaN, which fails every comparison, also ends in the
    // overflow error instead of an undefined cast.
    if (!(w >= std::numeric_limits<int16_t>::min() && w <= std::numeric_limits<int16_t>::max()))
        throw KovError(err::Overflow, "Überlauf");
    return static_cast<int16_t>(w);
}

uint8_t wholeUInt8(double x)
{
    const double w = std::floor(x);
    if (!(w >= 0 && w <= 255))
        throw KovError(err::Overflow, "Überlauf");
    return static_cast<uint8_t>(w);
}

std::string twoDigits(double v)
{
    return Format(v, "00");
}

} // namespace

// Month has 16 steps and day 32, so the parts never overlap while month stays below 16 and day
// below 32: 15 March 2024 gives (2024 * 16 + 3) * 32 + 15 = 1036399.
double DateToAST(int16_t& year, uint8_t month, double day)
{
    try {
        if (year < 50)
            year = static_cast<int16_t>(year + 2000);
        return (static_cast<double>(year) * 16 + month) * 32 + day;
    } catch (const KovError& e) {
        report("DateToAST", e);
        return 0;
    }
}

DateTimeValue DateFromAST(double value, std::string_view style)
{
    DateTimeValue r;
    try {
        // 512 is 16 * 32, the weight of one year: 1036399 / 512 gives year 2024, the remaining 111
        // / 32 gives month 3, and 15 is left as the day.
        r.Year = wholeInt16(value / 512);
        r.Month = wholeUInt8((value - r.Year * 512.0) / 32);
        r.Day = value - (r.Year * 16.0 + r.Month) * 32;
        if (style == "deu_short") {
            // Padding to two digits guarantees that substr finds two characters even for a
            // one-digit year.
            const std::string y = Format(static_cast<int64_t>(r.Year), "00");
            r.Text = twoDigits(r.Day) + "/" + twoDigits(r.Month) + "/" + y.substr(y.size() - 2);
        } else if (style == "usa_long") {
            r.Text = Format(static_cast<int64_t>(r.Year), "0000") + "/" + twoDigits(r.Month) + "/" +
                     twoDigits(r.Day);
        }
    } catch (const KovError& e) {
        report("DateFromAST", e);
    }
    return r;
}

// Minutes and seconds count upwards even from negative hours: -1, 30, 0 gives -1800. TimeFromAST
// splits with floor and so returns the same parts.
double TimeToAST(int16_t hours, uint8_t minutes, double seconds)
{
    try {
        return Round(seconds + (static_cast<double>(hours) * 60 + minutes) * 60, 3);
    } catch (const KovError& e) {
        report("TimeToAST", e);
        return 0;
    }
}

DegValue TimeFromAST(double seconds)
{
    DegValue r;
    try {
        r.Deg = wholeInt16(seconds / 3600);
        r.Min = wholeUInt8((seconds - r.Deg * 3600.0) / 60);
        r.Sec = Round(seconds - r.Deg * 3600.0 - r.Min * 60.0, 3);
        r.DayFraction = seconds / 86400;
        // The text: round the total first and carry, so 3599.6 s reads 01:00:00.
        double total = RoundEven(std::fabs(seconds));
        // Only a time within the day is held back: 86399.7 rounds to 86400 and becomes 86399,
        // while 90000 still reads 25:00:00.
        if (seconds >= 0 && seconds < 86400 && total >= 86400)
            total = 86399;
        const double h = std::floor(total / 3600);
        const double m = std::floor((total - h * 3600) / 60);
        const double s = total - h * 3600 - m * 60;
        // The text shows sign and magnitude, unlike the floored fields: -1800 has Deg -1 and Min
        // 30 but reads -00:30:00. Testing total keeps -0.3 from reading as minus zero.
        r.Text =
            (seconds < 0 && total > 0 ? "-" : "") + twoDigits(h) + ":" + twoDigits(m) + ":" + twoDigits(s);
    } catch (const KovError& e) {
        report("TimeFromAST", e);
    }
    return r;
}

double DegToAst(int16_t degrees, uint8_t minutes, double seconds)
{
    try {
        // The sign is applied to the finished magnitude, so minutes and seconds extend a negative
        // angle: -12, 30, 0 gives -45000, not -41400.
        double v = seconds + (std::abs(static_cast<double>(degrees)) * 60 + minutes) * 60;
        if (degrees < 0)
            v = -v;
        return Round(v, 3);
    } catch (const KovError& e) {
        report("DegFromAst", e);
        return 0;
    }
}

double DegToAst(const DegValue& value)
{
    try {
        const double v =
            Round(value.Sec + (std::fabs(static_cast<double>(value.Deg)) * 60 + value.Min) * 60, 3);
        return (value.Negative || value.Deg < 0) ? -v : v;
    } catch (const KovError& e) {
        report("DegFromAst", e);
        return 0;
    }
}

double DegToAst(const std::string& degrees, const std::string& minutes, const std::string& seconds)
{
    DegValue v;
    v.Deg = CInt(degrees);
    v.Min = CByte(CDbl(minutes));
    v.Sec = CDbl(seconds);
    // The sign comes from the text because the integer in Deg cannot hold a minus zero. Leading
    // blanks are skipped to find it.
    const size_t first = degrees.find_first_not_of(' ');
    v.Negative = first != std::string::npos && degrees[first] == '-';
    return DegToAst(v);
}

DegValue DegFromAst(double value)
{
    DegValue r;
    try {
        // Splitting the magnitude avoids floor's step downwards: -45000 gives 12 and 30 with
        // Negative set, where flooring the signed value would give -13.
        const double a = std::fabs(value);
        const int16_t d = wholeInt16(a / 3600);
        r.Min = wholeUInt8((a - d * 3600.0) / 60);
        const double sec = a - d * 3600.0 - r.Min * 60.0;
        r.Sec = Round(sec, 3);
        r.Negative = value < 0;
        r.Deg = r.Negative ? static_cast<int16_t>(-d) : d;
        // Uses the positive d and the unrounded seconds, so the text can carry more decimals than
        // Sec.
        r.Text = std::string(r.Negative ? "-" : "") + CStr(static_cast<int64_t>(d)) + "°" +
                 CStr(static_cast<int64_t>(r.Min)) + "'" + CStrDouble(sec) + "\"";
    } catch (const KovError& e) {
        report("DegFromAst", e);
    }
    return r;
}

double AtnDeg(double a, double b)
{
    if (b == 0)
        return 0;
    const double q = a / b;
    // Without this test an infinite quotient would pass through atan as a plausible 90 degrees.
    if (!std::isfinite(q))
        throw KovError(err::Overflow, "Überlauf");
    return std::atan(q) * 180 / 3.14159265358979;
}

} // namespace kov
