#pragma once
// The local sidereal time at the site of the header template (objCCDDefaultFrame).
#include <optional>

#include "core/time/ast_time.h"

namespace kov {

class Clock;

// Mean local sidereal time of the clock's UTC time as a time of day. Longitude
// in degrees, east negative; left out: the site longitude of objCCDDefaultFrame;
// 0: the meridian of the time zone.
DegValue LocalSiderealTime(Clock& clock, std::optional<double> longitude = std::nullopt);
DegValue LocalSiderealTime(std::optional<double> longitude = std::nullopt);

} // namespace kov
