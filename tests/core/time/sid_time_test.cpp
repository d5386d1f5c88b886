/*
 * Checks calendar dates and times given as text, and the sidereal time, nutation and obliquity
 * computed from them. Worked values come first, followed by comparisons with erfa reference rows
 * and with a polynomial evaluated in the test itself. SiderealTimeDeg takes the Julian date of 0 h
 * and the time as separate text, while the nutation functions take one date that includes the
 * time. Angles are in degrees, and dividing by kArcsec turns them into arcseconds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/numtext/numtext.h"
#include "core/time/sid_time.h"
#include "platform/error.h"

using namespace kov;

namespace {

constexpr double kArcsec = 1.0 / 3600;

// The date at 0 h and the time stay separate because that is how SiderealTimeDeg takes them. The
// field order has to match the included rows.
struct ErfaRow {
    double jd0;
    int hour, minute, second;
    double gmst, dpsi, deps; // degrees
};

const ErfaRow kErfa[] = {
#include "erfa_reference.inc"
};

// Parts are not padded with zeros, so 9:5:7 can occur; the time parser accepts that form.
std::string timeText(int h, int m, int s)
{
    return std::to_string(h) + ":" + std::to_string(m) + ":" + std::to_string(s);
}

} // namespace

TEST(DateStringToJD, ExistingDatesAcrossTheCalendarChange)
{
    struct Case {
        float day;
        const char* month;
        const char* year;
        double jd;
    };
    // 29 February 1500 exists because the Julian calendar, in use until October 1582, makes every
    // fourth year a leap year. Year 0 is accepted too.
    const Case cases[] = {
        {1, "1", "2000", 2451544.5},  {10, "4", "1987", 2446895.5},  {15, "10", "1582", 2299160.5},
        {4, "10", "1582", 2299159.5}, {29, "2", "1500", 2268991.5},  {29, "2", "2000", 2451603.5},
        {1, "1", "0", 1721057.5},     {31, "12", "2023", 2460309.5}, {1, "3", "1900", 2415079.5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateStringToJD(c.day, c.month, c.year), c.jd) << c.day << "." << c.month << "." << c.year;
}

TEST(DateStringToJD, DatesThatDoNotExistFail)
{
    struct Case {
        float day;
        const char* month;
        const char* year;
    };
    // The first two are the ends of the ten days dropped in October 1582. 1900 is no leap year in
    // the Gregorian calendar, and a negative year is refused.
    const Case cases[] = {{5, "10", "1582"}, {14, "10", "1582"}, {29, "2", "1900"}, {31, "4", "2024"},
                          {0, "5", "2024"},  {1, "13", "2024"},  {1, "0", "2024"},  {1, "1", "-5"}};
    for (const Case& c : cases)
        EXPECT_THROW(DateStringToJD(c.day, c.month, c.year), KovError)
            << c.day << "." << c.month << "." << c.year;
    try {
        DateStringToJD(31, "4", "2024");
        // Reached when nothing was thrown; without it the test would pass silently.
        FAIL();
    } catch (const KovError& e) {
        EXPECT_EQ(e.description(), "ERROR: \"31 APR 2024 AD\" = Invalid calendar date");
    }
    // The month has to be a number, and a month name fails with the same error type.
    EXPECT_THROW(DateStringToJD(1, "Mai", "2024"), KovError);
}

TEST(NumericPrefixAndTextSuffix, SplitNumberAndEra)
{
    // The leading digits form the prefix and the remaining text the suffix, each without
    // surrounding blanks. Either can be empty.
    EXPECT_EQ(NumericPrefix(" 2024 AD "), "2024");
    EXPECT_EQ(TextSuffix(" 2024 AD "), "AD");
    EXPECT_EQ(NumericPrefix("44BC"), "44");
    EXPECT_EQ(TextSuffix("44BC"), "BC");
    EXPECT_EQ(NumericPrefix(" 12 "), "12");
    EXPECT_EQ(TextSuffix("12"), "");
    EXPECT_EQ(NumericPrefix(""), "");
    EXPECT_EQ(NumericPrefix("AD"), "");
    EXPECT_EQ(TextSuffix("AD"), "AD");
}

TEST(TimeToDayFraction, Forms)
{
    EXPECT_EQ(TimeToDayFraction("12:00:00"), 0.5);
    // A lone number means hours, and the sign is kept: -6 / 24 = -0.25.
    EXPECT_EQ(TimeToDayFraction("-6"), -0.25);
    EXPECT_EQ(TimeToDayFraction(""), 0);
    EXPECT_EQ(TimeToDayFraction("1:30"), 0.0625);
    // Seconds of 60 are not refused: 23:59:60 is 86400 / 86400, a full day.
    EXPECT_EQ(TimeToDayFraction(" 23:59:60"), 1.0);
    EXPECT_EQ(TimeToDayFraction("9:5:7"), 32707.0 / 86400);
    EXPECT_EQ(TimeToDayFraction("12:34:56.5"), (12 * 3600 + 34 * 60 + 56.5) / 86400);
}

TEST(SiderealTimeDeg, WorkedValues)
{
    // Apparent time differs from mean time by the nutation in longitude times the cosine of the
    // obliquity: -3.788 arcseconds * 0.917 is about -3.47, or -0.000965 degrees.
    EXPECT_NEAR(SiderealTimeDeg(2446895.5, "0:0:0", 0, "M"), 197.693195, 1e-6);
    EXPECT_NEAR(SiderealTimeDeg(2446895.5, "0:0:0", 0, "A"), 197.692230, 1e-6);
    // Longitude counts positive to the west and is subtracted: 280.4606184 at Greenwich minus -15
    // gives 295.4606184. So 345 and -15 name the same meridian.
    EXPECT_NEAR(SiderealTimeDeg(2451544.5, "12:0:0", -15, "M"), 295.4606184, 1e-7);
    EXPECT_DOUBLE_EQ(SiderealTimeDeg(2451544.5, "12:0:0", 345, "M"),
                     SiderealTimeDeg(2451544.5, "12:0:0", -15, "M"));
    const double mean = SiderealTimeDeg(2446895.5, "0:0:0", 0, "M");
    // A text that does not begin with an "a" selects mean time, even an empty one. Leading blanks
    // and case do not matter, as the next loop shows.
    for (const char* m : {"mean", "", "x", "M"})
        EXPECT_EQ(SiderealTimeDeg(2446895.5, "0:0:0", 0, m), mean) << m;
    for (const char* m : {"apparent", "  a", "A"})
        EXPECT_NE(SiderealTimeDeg(2446895.5, "0:0:0", 0, m), mean) << m;
    // Always within 0..360, also for times beyond the day and western longitudes.
    for (const char* t : {"-30:0:0", "47:59:59", "0:0:0"})
        for (double L : {-179.0, 0.0, 179.0, 359.0}) {
            const double th = SiderealTimeDeg(2460000.5, t, L, "M");
            EXPECT_GE(th, 0);
            EXPECT_LE(th, 360);
        }
}

TEST(Nutation, WorkedValues)
{
    EXPECT_NEAR(NutationInLongitude(2446895.5) / kArcsec, -3.788, 0.001);
    EXPECT_NEAR(NutationInObliquity(2446895.5) / kArcsec, 9.443, 0.001);
    // 23 degrees 26 minutes are 84360 arcseconds. The true value exceeds the mean one by the
    // nutation in obliquity: 27.407 + 9.443 = 36.850.
    const double meanEps = (23 + 26 / 60.0) / kArcsec + 27.407;
    const double trueEps = (23 + 26 / 60.0) / kArcsec + 36.850;
    EXPECT_NEAR(TrueObliquity(2446895.5, "M") / kArcsec, meanEps, 0.001);
    EXPECT_NEAR(TrueObliquity(2446895.5, " mean") / kArcsec, meanEps, 0.001);
    EXPECT_NEAR(TrueObliquity(2446895.5, "A") / kArcsec, trueEps, 0.001);
    // An empty text means the true value here, the reverse of SiderealTimeDeg, where it means the
    // mean one.
    EXPECT_NEAR(TrueObliquity(2446895.5, "") / kArcsec, trueEps, 0.001);
}

// Independent checks: erfa (IAU 1982 sidereal time, IAU 1980 nutation) for 1900..2100.
TEST(SiderealTimeDeg, AgreesWithErfaGmst82)
{
    for (const ErfaRow& r : kErfa) {
        const double th = SiderealTimeDeg(r.jd0, timeText(r.hour, r.minute, r.second), 0, "M");
        double d = std::fabs(th - r.gmst);
        // Angles wrap at 360, so 359.9999999 and 0.0000001 are close together; the shorter way
        // round is compared.
        d = std::min(d, 360 - d);
        // The formula's own constants (rate to 1e-9 deg/day, 0 h epoch) give about 1e-7 deg.
        EXPECT_LT(d, 1e-6) << r.jd0;
    }
}

TEST(Nutation, AgreesWithErfaNut80)
{
    for (const ErfaRow& r : kErfa) {
        // The time joins the date as a fraction of a day: 12:00:00 adds 43200 / 86400 = 0.5.
        const double jd = r.jd0 + (r.hour * 3600 + r.minute * 60 + r.second) / 86400.0;
        // The 63-term table leaves out terms below 0.0003"; their sum stays under a few 0.001".
        EXPECT_NEAR(NutationInLongitude(jd) / kArcsec, r.dpsi / kArcsec, 0.005) << r.jd0;
        EXPECT_NEAR(NutationInObliquity(jd) / kArcsec, r.deps / kArcsec, 0.005) << r.jd0;
    }
}

TEST(TrueObliquity, MeanIsLaskarsPolynomial)
{
    for (const ErfaRow& r : kErfa) {
        // Time from J2000 in units of 10000 Julian years of 365.25 days, so the year 2100 is at
        // about 0.01.
        const double U = (r.jd0 - 2451545) / 3652500;
        const double c[] = {84381.448, -4680.93, -1.55, 1999.25, -51.38, -249.67,
                            -39.05,    7.12,     27.87, 5.79,    2.45};
        double eps = 0, p = 1;
        // The coefficients are arcseconds with the constant term first, and p holds the matching
        // power of U, starting at 1.
        for (double ci : c) {
            eps += ci * p;
            p *= U;
        }
        EXPECT_NEAR(TrueObliquity(r.jd0, "M") / kArcsec, eps, 1e-6) << r.jd0;
        // True minus mean obliquity must be exactly the nutation for the same date, apart from
        // rounding.
        EXPECT_NEAR(TrueObliquity(r.jd0, "") - TrueObliquity(r.jd0, "M"), NutationInObliquity(r.jd0), 1e-12);
    }
}
