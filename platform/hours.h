#pragma once
// Arithmetic on the hour circle (right ascension, sidereal time, hour angle),
// shared by the simulated sky and mounts and by the telescope code.
#include <cmath>

namespace kov {

// An hour value brought into [0, 24): a tiny negative rest that would round
// up to 24 becomes 0, the same place on the circle.
inline double wrapHours(double h)
{
    h = std::fmod(h, 24.0);
    if (h < 0)
        h += 24.0;
    return h >= 24.0 ? 0.0 : h;
}

// An hour value as a clock of whole seconds shows it, on the circle: rounded
// to the second first and wrapped after, so 23:59:59.6 reads 00:00:00 and
// never 24:00:00. What a hand box or a text shows goes through this.
inline double wrapHoursToSeconds(double h)
{
    return wrapHours(std::nearbyint(h * 3600.0) / 3600.0) + 0.0; // no "-0"
}

// The signed way from one right ascension to another over the shorter arc of
// the hour circle, in hours within [-12, +12): 23.5 h to 0.5 h is +1 h.
inline double raDifferenceHours(double fromRa, double toRa)
{
    const double d = std::fmod(toRa - fromRa, 24.0); // (-24, 24)
    if (d >= 12.0)
        return d - 24.0;
    if (d < -12.0)
        return d + 24.0;
    return d;
}

} // namespace kov
