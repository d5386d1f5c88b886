#pragma once
// Julian date, degrees as parts, the local sidereal time now and the time zone
// of the computer.
#include <cstdint>
#include <string>

#include "core/time/time_text.h"

namespace kov {

class Clock;

// Julian date of a calendar date (astronomical years, 0 is 1 BC) plus hours UT
// (any value; 24 or more fall on the following days). Gregorian from 15 October
// 1582 on, Julian before. Nothing is checked: 31 April is 1 May.
double JulianDate(float day, float month, float year, double hours);

// Decimal degrees as whole degrees (floor, so -0.5 is -1° 30'), minutes, seconds
// (3 decimals) and the text 12°30'0". A value whose floor does not fit 16 bits is
// reported as "DegFromDouble" and gives an all-zero record.
DegValue DegFromDouble(double value);

// Mean local sidereal time of the clock's UTC time as a time of day; DayFraction
// is the fraction of 24 sidereal hours. Longitude in degrees, east negative; 0:
// the meridian of the time zone. (frame/time/site_time.h adds the form whose
// longitude defaults to the site of the header template.)
DegValue LocalSiderealTime(Clock& clock, double longitude);

// The standard time-zone bias in minutes (UTC = local + bias, daylight saving not
// added): -60 in Central Europe all year.
int16_t GetTimeZoneBias(Clock& clock);
int16_t GetTimeZoneBias();
// "MEZ" for -60, "MESZ" for -120, else the bias as decimal text.
std::string GetTimeZoneName(Clock& clock);
std::string GetTimeZoneName();

} // namespace kov
