/*
 * Turns one clock's UTC and local readings into the frame's date and time fields, and the frame's
 * stored longitude into the signed degrees the sidereal time needs. The short overload passes the
 * program's clock.
 */
#include "frame/time/set_frame_times.h"

#include <cstdlib>

#include "core/time/ast_time.h"
#include "core/time/time_text.h"
#include "platform/clock.h"
#include "platform/services.h"

namespace kov {

void SetFrameTimes(CCDFrame& frame, Clock& clock)
{
    const WallTime utc = clock.utcTime();
    const DegValue site = DegFromAst(frame.Longitude);
    // The sign is set afterwards from the stored value, since whole degrees of 0 cannot carry one:
    // 0 degrees 30 minutes gives 0.5, then -0.5 for a negative Longitude.
    double longitude = std::abs(site.Deg) + site.Min / 60.0 + site.Sec / 3600;
    if (frame.Longitude < 0)
        longitude = -longitude;

    const WallTime local = clock.localTime();
    int16_t localYear = static_cast<int16_t>(local.year);
    frame.FileDate = DateToAST(localYear, static_cast<uint8_t>(local.month), local.day);
    frame.FileTime =
        TimeToAST(static_cast<int16_t>(local.hour), static_cast<uint8_t>(local.minute), local.second);

    frame.JD = JulianDate(static_cast<float>(utc.day), static_cast<float>(utc.month),
                          static_cast<float>(utc.year), utc.hour + utc.minute / 60.0 + utc.second / 3600.0);
    frame.UT = TimeToAST(static_cast<int16_t>(utc.hour), static_cast<uint8_t>(utc.minute), utc.second);
    int16_t utcYear = static_cast<int16_t>(utc.year);
    frame.DateObs = DateToAST(utcYear, static_cast<uint8_t>(utc.month), utc.day);
    // The fraction of a day becomes seconds: 0.25 gives 21600.
    frame.STARTIME = LocalSiderealTime(clock, longitude).DayFraction * 86400;
}

void SetFrameTimes(CCDFrame& frame)
{
    SetFrameTimes(frame, clock());
}

} // namespace kov
