/*
 * Turns dates and times into Julian days and sidereal time in degrees, with the nutation and
 * obliquity that apparent sidereal time needs. DateStringToJD writes the date as text, reads it,
 * computes the day number and converts that back; a date whose two texts differ is refused with a
 * KovError. SiderealTimeDeg takes the Julian date at 0 h and adds the time of day as a fraction
 * from TimeToDayFraction. For apparent time it also adds the nutation summed from the term table.
 * Nothing is kept between calls.
 */
#include "core/time/sid_time.h"

#include <cctype>
#include <cmath>

#include "core/numtext/numtext.h"
#include "core/time/nutation_table.h"
#include "platform/error.h"

namespace kov {

namespace {

// Month n starts at 3 * (n - 1). A hit at a position not divisible by 3 straddles two months and
// is no month name.
constexpr std::string_view kMonths = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";
constexpr std::string_view kNumericChars = "-+.0123456789/";
constexpr double kPi = 3.14159265358979323846; // 4 * atan(1)

std::string_view trim(std::string_view t)
{
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ')
        t.remove_suffix(1);
    return t;
}

std::string upper(std::string_view t)
{
    std::string s(t);
    // toupper is undefined for negative values, hence the step through unsigned char.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whole numbers as plain decimal text.
std::string plain(double v)
{
    return CStr(static_cast<int64_t>(v));
}

[[noreturn]] void invalidDate(const std::string& dateText)
{
    throw KovError(InvalidCalendarDate, "ERROR: \"" + dateText + "\" = Invalid calendar date");
}

// Takes astronomical years: 0 is written as 1 BC, -1 as 2 BC. Both sides of the comparison in
// DateStringToJD are spelled here, so they differ only when the dates do.
std::string normalised(double day, std::string_view monthName, double y)
{
    std::string t = plain(day) + " " + std::string(monthName) + " ";
    return y <= 0 ? t + plain(1 - y) + " BC" : t + plain(y) + " AD";
}

double rad(double deg)
{
    return deg * kPi / 180;
}

// Blank text gives 0, which matches no letter: SiderealTimeDeg then computes mean time, while
// TrueObliquity includes the nutation.
double firstLetterUpper(std::string_view mode)
{
    const std::string_view t = trim(mode);
    return t.empty() ? 0 : std::toupper(static_cast<unsigned char>(t.front()));
}

} // namespace

// The scan takes the listed characters in any order, so the result need not be a number and the
// caller has to test it. "2000 AD" gives "2000" here and "AD" in TextSuffix.
std::string NumericPrefix(std::string_view text)
{
    const std::string_view t = trim(text);
    if (t.empty() || IsNumeric(t))
        return std::string(t);
    std::size_t n = 0;
    while (n < t.size() && kNumericChars.find(t[n]) != std::string_view::npos)
        ++n;
    return std::string(t.substr(0, n));
}

std::string TextSuffix(std::string_view text)
{
    const std::string_view t = trim(text);
    if (t.empty() || IsNumeric(t))
        return {};
    std::size_t n = 0;
    while (n < t.size() && kNumericChars.find(t[n]) != std::string_view::npos)
        ++n;
    return std::string(trim(t.substr(n)));
}

double DateStringToJD(float day, std::string_view month, std::string_view year)
{
    // 1. The date text: DD MON YYYY AD.
    const double monthNumber = CDbl(month);
    const double yearNumber = CDbl(year);
    std::string monthName;
    // Rounds to the nearest month. Below 1 is refused at once; above 12 the name stays empty, and
    // the lookup of the name further down refuses the date.
    const double mi = std::floor(monthNumber + 0.5);
    if (mi >= 1 && mi <= 12)
        monthName = std::string(kMonths.substr(static_cast<std::size_t>(mi - 1) * 3, 3));
    else if (mi < 1)
        throw KovError(InvalidCalendarDate, "Ungültiger Prozeduraufruf oder ungültiges Argument");
    const std::string dateText =
        Format(static_cast<double>(day), "00") + " " + monthName + " " + Format(yearNumber, "0000") + " AD";

    // 2. Read it back.
    const std::string t(trim(upper(dateText)));
    // A negative day or year shows up as a minus sign, which this text form does not allow.
    if (t.find('-') != std::string::npos)
        invalidDate(dateText);
    std::size_t p = 0;
    while (p < t.size() && isDigit(t[p]))
        ++p;
    if (p == 0)
        invalidDate(dateText);
    const double d = Val(t.substr(0, p));
    const std::string rest(trim(std::string_view(t).substr(p)));
    const std::string name = rest.substr(0, 3);
    const std::size_t pos = name.size() == 3 ? kMonths.find(name) : std::string_view::npos;
    if (pos == std::string_view::npos || pos % 3 != 0)
        invalidDate(dateText);
    const double m = static_cast<double>(pos / 3 + 1);
    std::size_t firstDigit = 0;
    while (firstDigit < rest.size() && !isDigit(rest[firstDigit]))
        ++firstDigit;
    std::string yearPart(trim(std::string_view(rest).substr(firstDigit)));
    if (IsNumeric(yearPart))
        yearPart += " AD";
    const std::string era = TextSuffix(yearPart);
    const std::string yearText = NumericPrefix(yearPart);
    if ((era != "AD" && era != "BC") || !IsNumeric(yearText))
        invalidDate(dateText);
    const double yv = Val(yearText);
    const double y = era == "AD" ? yv : 1 - yv;
    const std::string input = normalised(d, name, y);

    // 3. Day number: Julian calendar first, Gregorian after 4 October 1582.
    const double a = std::floor((14 - m) / 12);
    double jdn = std::floor(367 * (m + 12 * a - 2) / 12) + d + std::floor(1461 * (y + 4800 - a) / 4) - 32113;
    // 4 October 1582 is 2299160 in the Julian calendar. The skipped days 5 to 14 October get the
    // correction too: the 5th becomes 2299161 - 10 = 2299151, which converts back to 25 September
    // and is refused.
    if (jdn > 2299160)
        jdn -= std::floor(3 * std::floor((y + 100 - a) / 100) / 4) - 2;

    // 4. and 5. Convert back; the date exists when it reads the same.
    const double g = jdn >= 2299161 ? 1 : 0;
    const double alpha = std::floor(jdn / 36524.25 - 51.12264) * g;
    const double A = jdn + g + alpha - std::floor(alpha / 4);
    const double B = A + 1524;
    const double C = std::floor(B / 365.25 - 0.3343);
    const double D = std::floor(365.25 * C);
    const double E = std::floor((B - D) / 30.61);
    const double day2 = B - D - std::floor(30.61 * E);
    // E runs from 4 for March to 15 for February; 14 and 15 are January and February of the next
    // year.
    const double month2 = E > 13.5 ? E - 13 : E - 1;
    const double year2 = month2 < 2.5 ? C - 4715 : C - 4716;
    if (month2 < 1 || month2 > 12)
        invalidDate(dateText);
    const std::string back =
        normalised(day2, kMonths.substr(static_cast<std::size_t>(month2 - 1) * 3, 3), year2);
    // Day numbers run on past the end of a month: 31 April comes back as 1 May, so the texts
    // differ.
    if (back != input)
        invalidDate(dateText);
    // The day number belongs to noon and the result to 0 h: 1 January 2000 gives 2451545 - 0.5 =
    // 2451544.5.
    return jdn - 0.5;
}

double TimeToDayFraction(std::string_view time)
{
    std::string t(trim(time));
    double sign = 1;
    // The sign is taken off first and applied to the whole sum, so that minutes and seconds count
    // in its direction too: "-1:30" is -5400 s, or -0.0625.
    if (!t.empty() && t.front() == '-') {
        t.erase(0, 1);
        sign = -1;
    }
    if (t.empty())
        t = "0";
    // Missing parts are filled in so that both colons exist for the searches below.
    const std::size_t c1 = t.find(':');
    if (c1 == std::string::npos)
        t += ":00:00";
    else if (t.find(':', c1 + 1) == std::string::npos)
        t += ":00";
    const std::size_t first = t.find(':');
    const std::size_t second = t.find(':', first + 1);
    const double seconds = 3600 * Val(t) + 60 * Val(std::string_view(t).substr(first + 1)) +
                           Val(std::string_view(t).substr(second + 1));
    return sign * seconds / 86400;
}

double SiderealTimeDeg(double jd0, std::string_view time, double longitude, std::string_view mode)
{
    double L = longitude;
    // 270 becomes -90. Longitude is subtracted from the angle below, so east is negative.
    if (L > 180)
        L -= 360;
    const bool apparent = firstLetterUpper(mode) == 'A';
    const double T = (jd0 - 2451545) / 36525;
    const double theta0 = 100.46061837 + 36000.770053608 * T + 0.000387933 * T * T - T * T * T / 38710000;
    const double f = TimeToDayFraction(time);
    double theta = theta0 + 360.985647366 * f - L;
    if (apparent) {
        // The nutation in longitude, projected on the equator by the cosine of the obliquity, is
        // the difference between apparent and mean time. It is taken at the moment itself, the
        // obliquity at 0 h.
        const double eps = TrueObliquity(jd0, mode);
        theta += NutationInLongitude(jd0 + f) * std::cos(rad(eps));
    }
    // floor also handles negative angles: -400 / 360 gives -2, and -400 + 720 = 320. Angles
    // between -360 and 0 are left to the next step.
    if (std::fabs(theta) > 360)
        theta -= 360 * std::floor(theta / 360);
    if (theta < 0)
        theta += 360;
    return theta;
}

namespace {

// Sums of the series: dpsi and deps in units of 0.0001".
void nutationSums(double jd, double& dpsi, double& deps)
{
    // Julian centuries since 2000 January 1, 12 h, the unit of the angle polynomials below.
    const double T = (jd - 2451545) / 36525;
    const double T2 = T * T, T3 = T2 * T;
    const double D = rad(297.85036 + 445267.11148 * T - 0.0019142 * T2 + T3 / 189474);
    const double M = rad(357.52772 + 35999.05034 * T - 0.0001603 * T2 - T3 / 300000);
    const double Mp = rad(134.96298 + 477198.867398 * T + 0.0086972 * T2 + T3 / 56250);
    const double F = rad(93.27191 + 483202.017538 * T - 0.0036825 * T2 + T3 / 327270);
    const double Om = rad(125.04452 - 1934.136261 * T + 0.0020708 * T2 + T3 / 450000);
    dpsi = 0;
    deps = 0;
    for (const nutation::Term& k : nutation::kTerms) {
        const double arg = k.d * D + k.m * M + k.mp * Mp + k.f * F + k.om * Om;
        dpsi += (k.s0 + k.s1 * T) * std::sin(arg);
        if (k.c0 != 0)
            deps += (k.c0 + k.c1 * T) * std::cos(arg);
    }
}

} // namespace

double NutationInLongitude(double jd)
{
    double dpsi = 0, deps = 0;
    nutationSums(jd, dpsi, deps);
    // A degree has 3600 * 10000 = 36000000 units of 0.0001".
    return dpsi / 36000000;
}

double NutationInObliquity(double jd)
{
    double dpsi = 0, deps = 0;
    nutationSums(jd, dpsi, deps);
    return deps / 36000000;
}

double TrueObliquity(double jd, std::string_view mode)
{
    // Units of 10000 Julian years since 2000; the polynomial is meant for values between -1 and 1.
    const double U = (jd - 2451545) / 3652500;
    // Laskar's polynomial, seconds of arc (Horner form).
    static constexpr double c[] = {84381.448, -4680.93, -1.55, 1999.25, -51.38, -249.67,
                                   -39.05,    7.12,     27.87, 5.79,    2.45};
    double eps = 0;
    for (int i = 10; i >= 0; --i)
        eps = eps * U + c[i];
    // Seconds of arc to degrees: at U = 0 just the first coefficient is left, 84381.448 / 3600 =
    // 23.4393.
    eps /= 3600;
    if (firstLetterUpper(mode) == 'M')
        return eps;
    return eps + NutationInObliquity(jd);
}

} // namespace kov
