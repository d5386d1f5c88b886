#pragma once
// Dates, times of day and angles of a frame as plain doubles, and their parts
// and texts:
//   packed date      (year * 16 + month) * 32 + day (the day may carry a fraction)
//   seconds          hours * 3600 + minutes * 60 + seconds, 3 decimals (UT, RA)
//   seconds of arc   +-(degrees * 3600 + minutes * 60 + seconds), 3 decimals
// The conversions trap their own failures (a whole part that does not fit its
// field): they report them through the program's module error box (see
// TimeErrorReporter) and return what they had computed so far.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kov {

struct DateTimeValue {
    double Day = 0;
    uint8_t Month = 0;
    int16_t Year = 0;
    std::string Text;
};

// An angle or a time split into parts. The sign rides on Deg; Negative also
// carries it for angles between -1 degree and 0, where Deg is 0.
struct DegValue {
    int16_t Deg = 0;
    uint8_t Min = 0;
    double Sec = 0;
    std::string Text;
    double DayFraction = 0; // times of day only: the time as a fraction of a day
    bool Negative = false;  // the angle is below zero (also when Deg is 0)
};

// Where the conversions report a trapped failure: the module error box, unless a
// caller (a test) installs its own receiver here.
struct TimeErrorReporter {
    std::function<void(const std::string& procedure, const std::string& description,
                       const std::string& extra)>
        show;
};
void reportTimeError(const std::string& procedure, const std::string& description);

// The packed date. A year below 50 means 2000 + year; year receives the corrected value.
double DateToAST(int16_t& year, uint8_t month, double day);
// Parts of a packed date; Text by style: "deu_short" DD/MM/YY, "usa_long" YYYY/MM/DD, else empty.
DateTimeValue DateFromAST(double value, std::string_view style);

// Seconds of a time (hours not limited to 0..23), rounded to 3 decimals.
double TimeToAST(int16_t hours, uint8_t minutes, double seconds);
// Parts of a time in seconds: whole hours, minutes, seconds (3 decimals), the day
// fraction and the text HH:MM:SS. The text is built from the total rounded to whole
// seconds, so it never shows 60 seconds; a time of day that would read 24:00:00
// reads 23:59:59, so that a date shown beside it stays right.
DegValue TimeFromAST(double seconds);

// Seconds of arc of degrees, minutes, seconds; negative when degrees is negative.
double DegToAst(int16_t degrees, uint8_t minutes, double seconds);
// The same from a record, honouring Negative: DegToAst(DegFromAst(v)) == v also for
// angles between -1 degree and 0.
double DegToAst(const DegValue& value);
// The same from the texts of three boxes (user's number format): a "-" in
// front of the degrees makes the angle negative also when the degrees are 0,
// so -0° 30' stays west or south. KovError 13 or 6 for a text that is no
// number or does not fit its part.
double DegToAst(const std::string& degrees, const std::string& minutes, const std::string& seconds);
// Parts of an angle in seconds of arc, computed on |value|; the text is
// degrees + "°" + minutes + "'" + seconds + '"', plain numbers, "-" in front of
// every negative angle (also -0°30'0").
DegValue DegFromAst(double value);

// arctan(a / b) in degrees, between -90 and 90 (no quadrant); 0 when b is 0.
// An overflow of a / b is reported as error 6.
double AtnDeg(double a, double b);

} // namespace kov
