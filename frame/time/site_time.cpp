/*
 * Settles which clock and longitude apply, then hands the sidereal calculation to another
 * overload.
 */
#include "frame/time/site_time.h"

#include "frame/record/frame_globals.h"
#include "platform/services.h"

namespace kov {

DegValue LocalSiderealTime(Clock& clock, std::optional<double> longitude)
{
    // A given 0 is used as it stands; without a value, 54000 in the template becomes 15 degrees.
    const double site = longitude ? *longitude : frameGlobals().objCCDDefaultFrame.Longitude / 3600;
    return LocalSiderealTime(clock, site);
}

DegValue LocalSiderealTime(std::optional<double> longitude)
{
    return LocalSiderealTime(clock(), longitude);
}

} // namespace kov
