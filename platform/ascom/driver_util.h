#pragma once
// The helper conversions of the driver platform's utility object: hours and
// degrees to and from text. The formatter writes "HH:MM:SS" and
// "DD° MM' SS\"" (a leading "-" for negative values, seconds rounded to whole
// seconds with carry); the parser reads its own output back and also takes
// ":" or blanks as separators, one to three fields, the last with decimals.
// A text that is no angle raises AscomError InvalidValue.
#include <string>
#include <string_view>

namespace kov::ascom {

class Util {
public:
    static std::string HoursToHMS(double hours);
    static std::string DegreesToDMS(double degrees);
    static double HMSToHours(std::string_view text);
    static double DMSToDegrees(std::string_view text);
};

} // namespace kov::ascom
