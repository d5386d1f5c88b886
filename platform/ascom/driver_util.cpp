/*
 * Converts hours and degrees to text and back. Both formatters go through split(), which rounds to
 * whole seconds before dividing them up, and both readers share parse(), so hours and degrees
 * follow the same rules. Ranges are not checked: 25.5 hours becomes "25:30:00", and minutes of 60
 * or more are simply added.
 */
#include "platform/ascom/driver_util.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/ascom/ascom_error.h"

namespace kov::ascom {

namespace {

// The sign is kept apart because a whole part of 0 cannot carry it: -0.5 is written "-00:30:00".
struct Split {
    bool negative = false;
    long long whole = 0;
    int minutes = 0;
    int seconds = 0;
};

// Whole seconds (halves to even), carried into minutes and units.
Split split(double value)
{
    Split s;
    // Rounding the total first lets the carry run through: 1.9999 gives 7199.64, so 7200 seconds
    // and "02:00:00", not a seconds field of 60.
    double total = std::nearbyint(std::fabs(value) * 3600.0);
    // A negative value that rounds to zero loses its sign, so -0.0001 gives "00:00:00".
    s.negative = value < 0 && total > 0;
    auto t = static_cast<long long>(total);
    s.whole = t / 3600;
    s.minutes = static_cast<int>((t / 60) % 60);
    s.seconds = static_cast<int>(t % 60);
    return s;
}

bool isSeparator(unsigned char c)
{
    // 0xC2 and 0xB0 are the two UTF-8 bytes of the degree sign, tested one at a time.
    return c == ' ' || c == ':' || c == '\'' || c == '"' || c == '*' || c == 'h' || c == 'm' || c == 's' ||
           c == 'd' || c == 'H' || c == 'M' || c == 'S' || c == 'D' || c == '\t' || c == 0xC2 || c == 0xB0;
}

double parse(std::string_view text)
{
    auto fail = [&]() -> double {
        throw AscomError(code::InvalidValue, "Ungültige Winkelangabe: '" + std::string(text) + "'", "Util");
    };
    size_t i = 0;
    while (i < text.size() && isSeparator(static_cast<unsigned char>(text[i])) && text[i] != '-')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        // The sign is applied to the finished sum, so "-0:30" gives -0.5.
        negative = text[i] == '-';
        ++i;
    }
    std::vector<double> fields;
    bool decimalSeen = false;
    while (i < text.size()) {
        if (isSeparator(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        if (decimalSeen)
            return fail(); // only the last field may have decimals
        std::string field;
        while (i < text.size() &&
               (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.' || text[i] == ',')) {
            char c = text[i] == ',' ? '.' : text[i];
            if (c == '.') {
                if (decimalSeen)
                    return fail();
                decimalSeen = true;
            }
            field += c;
            ++i;
        }
        // Any character that is neither separator, digit nor decimal mark ends up here as an empty
        // field, a second sign included.
        if (field.empty() || field == ".")
            return fail();
        if (fields.size() == 3)
            return fail();
        // Not strtod: the user's locale may take "," as the decimal point.
        double value = 0;
        if (std::from_chars(field.data(), field.data() + field.size(), value).ec != std::errc())
            return fail();
        fields.push_back(value);
    }
    if (fields.empty())
        return fail();
    // "12:30:36" gives 12 + 0.5 + 0.01 = 12.51.
    double v = fields[0];
    if (fields.size() > 1)
        v += fields[1] / 60.0;
    if (fields.size() > 2)
        v += fields[2] / 3600.0;
    if (!std::isfinite(v))
        return fail();
    return negative ? -v : v;
}

} // namespace

std::string Util::HoursToHMS(double hours)
{
    Split s = split(hours);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%02lld:%02d:%02d", s.negative ? "-" : "", s.whole, s.minutes,
                  s.seconds);
    return buf;
}

std::string Util::DegreesToDMS(double degrees)
{
    Split s = split(degrees);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%02lld\u00B0 %02d' %02d\"", s.negative ? "-" : "", s.whole, s.minutes,
                  s.seconds);
    return buf;
}

double Util::HMSToHours(std::string_view text)
{
    return parse(text);
}
double Util::DMSToDegrees(std::string_view text)
{
    return parse(text);
}

} // namespace kov::ascom
