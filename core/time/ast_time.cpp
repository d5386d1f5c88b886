/*
 * Computes Julian dates, splits decimal degrees into parts and reads the time zone from a Clock.
 * LocalSiderealTime passes the clock's UTC date and time as text through DateStringToJD and
 * SiderealTimeDeg and returns the angle as a time of day.
 */
#include "core/time/ast_time.h"

#include <cmath>

#include "core/numtext/numtext.h"
#include "core/time/sid_time.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/program.h"

namespace kov {

double JulianDate(float day, float month, float year, double hours)
{
    const double d = day, m = month, y = year;
    // The calendar is decided on the date as given, before January and February
    // count as months 13 and 14 of the year before.
    const bool gregorian = y + m / 100 + d / 10000 > 1582.1014;
    double Y = y, M = m;
    if (m == 1 || m == 2) {
        Y = y - 1;
        M = m + 12;
    }
    // 1 January 2000, 12 h: Y = 1999 and M = 13 give 730134 + 428 + 1 + 1720994.5 = 2451557.5. The
    // Gregorian correction is 2 - 19 + 4 = -13, and half a day for the hours makes 2451545.
    double jd = std::floor(365.25 * Y) + std::floor(30.6001 * (M + 1)) + d + 1720994.5;
    if (gregorian) {
        const double A = std::floor(Y / 100);
        jd += 2 - A + std::floor(A / 4);
    }
    return jd + hours / 24;
}

DegValue DegFromDouble(double value)
{
    DegValue r;
    try {
        const double d = std::floor(value);
        // Written as a negation so that NaN, which fails both comparisons, is reported as well.
        if (!(d >= -32768 && d <= 32767))
            throw KovError(err::Overflow, "Überlauf");
        const double m = std::floor((value - d) * 60);
        const double s = Round((value - d - m / 60) * 3600, 3);
        r.Deg = static_cast<int16_t>(d);
        r.Min = static_cast<uint8_t>(m);
        r.Sec = static_cast<double>(static_cast<float>(s));
        r.Text =
            CStr(static_cast<int64_t>(d)) + "°" + CStr(static_cast<int64_t>(m)) + "'" + CStrDouble(s) + "\"";
    } catch (const KovError& e) {
        reportTimeError("DegFromDouble", e.description());
        r = DegValue{};
    }
    return r;
}

int16_t GetTimeZoneBias(Clock& clock)
{
    return static_cast<int16_t>(clock.timeZoneStandardBias());
}

std::string GetTimeZoneName(Clock& clock)
{
    const int16_t bias = GetTimeZoneBias(clock);
    if (bias == -60)
        return "MEZ";
    if (bias == -120)
        return "MESZ";
    return CStr(static_cast<int64_t>(bias));
}

DegValue LocalSiderealTime(Clock& clock, double longitude)
{
    double L = longitude;
    // The earth turns one degree in 4 minutes: a bias of -60 gives -15, east being negative.
    if (L == 0)
        L = GetTimeZoneBias(clock) / 4.0;
    const WallTime utc = clock.utcTime();
    const double jd0 = DateStringToJD(static_cast<float>(utc.day), CStr(static_cast<int64_t>(utc.month)),
                                      CStr(static_cast<int64_t>(utc.year)));
    const std::string time = CStr(static_cast<int64_t>(utc.hour)) + ":" +
                             CStr(static_cast<int64_t>(utc.minute)) + ":" +
                             CStr(static_cast<int64_t>(utc.second));
    const double theta = SiderealTimeDeg(jd0, time, L, "M");
    // Degrees to seconds of time: 180 / 15 * 3600 = 43200, which is 12 h.
    return TimeFromAST(theta / 15 * 3600);
}

} // namespace kov
