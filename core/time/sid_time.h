#pragma once
// Sidereal time and what it needs: the Julian date at 0 h of a calendar date,
// checked against the calendar (Julian before 15 October 1582, Gregorian from
// then on); a time text as a fraction of a day; the mean (IAU 1982) or apparent
// local sidereal time; the mean (Laskar) or true obliquity; the nutation in
// longitude (IAU 1980 series). Julian dates in days, longitudes in degrees east
// negative, angles in degrees. Plain functions without state.
#include <string>
#include <string_view>

namespace kov {

// Error number of an invalid calendar date (also a month outside 1..12).
inline constexpr int InvalidCalendarDate = 5;

// JD at 0 h of day, month (number as text), year (number as text, 0 is 1 BC).
// Fails (KovError) with "ERROR: \"<date text>\" = Invalid calendar date" for a
// date that does not exist (5..14 October 1582, 29 February 1900, day 0, ...);
// a month text that is no number fails with 13.
double DateStringToJD(float day, std::string_view month, std::string_view year);

// The leading run of numeric characters ("-+.0123456789/") of a trimmed text, or
// the whole text when it is a number.
std::string NumericPrefix(std::string_view text);
// The rest of a trimmed text after its leading numeric characters, trimmed;
// empty when the text is a number or empty.
std::string TextSuffix(std::string_view text);

// "h:m:s" (also "h:m", "h", "-h:m:s", "") as a fraction of a day.
double TimeToDayFraction(std::string_view time);

// Local sidereal time in degrees 0..360 at JD0 (0 h UT) plus the UT time text,
// longitude east negative; mode "A..." apparent, anything else mean.
double SiderealTimeDeg(double jd0, std::string_view time, double longitude, std::string_view mode);

// Obliquity of the ecliptic in degrees: mode "M..." mean, anything else (also "") true.
double TrueObliquity(double jd, std::string_view mode);
// Nutation in longitude, degrees.
double NutationInLongitude(double jd);
// Nutation in obliquity, degrees.
double NutationInObliquity(double jd);

} // namespace kov
