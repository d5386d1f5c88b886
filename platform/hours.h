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
