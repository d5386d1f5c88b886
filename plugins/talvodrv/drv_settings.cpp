/*
 * Loads and saves the driver's settings and converts between numbers and the texts used in the
 * file, the dialog and the info line. The temperature is kept as text and becomes a number only
 * when temperature() or setpoint() is asked, so a save writes the typed text, cut to its limit.
 * The parsers report no errors: text without a leading number reads as 0.
 */
#include "plugins/talvodrv/drv_settings.h"

#include "platform/ini/profile.h"
#include "platform/system/program_info.h"
#include "plugins/hostmodels/host_models.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace kov::plugins {
namespace {

constexpr const char* kSection = "parameter";

// The text behind leading blanks and an optional sign; negative when the sign was "-".
std::string_view afterSign(std::string_view t, bool& negative)
{
    size_t i = 0;
    while (i < t.size() &&
           (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r' || t[i] == '\v' || t[i] == '\f'))
        ++i;
    negative = i < t.size() && t[i] == '-';
    // std::from_chars accepts neither a leading plus nor leading blanks, so both are taken off
    // before leadingNumber() calls it.
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    return t.substr(i);
}

} // namespace

double DrvSettings::temperature() const
{
    return leadingNumber(temperatureText);
}

double DrvSettings::setpoint() const
{
    return cooling ? temperature() : kCoolerOffSetpoint;
}

std::string cutTemperatureText(std::string_view text)
{
    // If a two-byte character fills bytes 18 and 19, the cut at 19 would split it; the loop then
    // steps back to 18 and drops the whole character.
    size_t n = std::min(text.size(), kTemperatureTextMax);
    // A UTF-8 continuation byte at the cut belongs to the character before it.
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return std::string(text.substr(0, n));
}

std::string talvoIniPath()
{
    // The host's own folder: Kovex's KOVALO_HOME belongs to another program,
    // and a host started from a shell that set it must still read its own file.
    return executableDir("TALVODRV_HOME") + "/talvo.ini";
}

DrvSettings readDrvSettings(const std::string& iniPath)
{
    DrvSettings s;
    const auto camera = readProfileString(iniPath, kSection, "camera");
    s.model = leadingInteger(camera.value_or("0"));
    // The model is used as an index into kHostModels, so a row outside the table must not get
    // through.
    if (!validHostModel(s.model))
        s.model = 0;
    s.cooling = readProfileString(iniPath, kSection, "cooling").value_or("Off") == "On";
    s.temperatureText = readProfileString(iniPath, kSection, "temperature").value_or("-20");
    return s;
}

bool writeDrvSettings(const std::string& iniPath, const DrvSettings& s)
{
    const std::string text = cutTemperatureText(s.temperatureText);
    // All three, even after a failure, so that no key keeps a stale value it could write.
    const bool a = writeProfileString(iniPath, kSection, "camera", std::to_string(s.model));
    const bool b = writeProfileString(iniPath, kSection, "cooling", s.cooling ? "On" : "Off");
    const bool c = writeProfileString(iniPath, kSection, "temperature", text);
    return a && b && c;
}

double leadingNumber(std::string_view text)
{
    bool negative = false;
    const std::string_view t = afterSign(text, negative);
    double v = 0;
    // Parsing stops at the first character that does not fit, so "-20 C" gives -20. The decimal
    // mark is a point whatever the locale.
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range)
        v = std::numeric_limits<double>::infinity();
    else if (r.ec != std::errc())
        return 0.0;
    return negative ? -v : v;
}

int32_t leadingInteger(std::string_view text)
{
    bool negative = false;
    const std::string_view t = afterSign(text, negative);
    int64_t v = 0;
    for (char c : t) {
        if (c < '0' || c > '9')
            break;
        // The cap of 2^32 keeps v * 10 well inside 64 bits however many digits follow. It still
        // lies outside the int32 range, so the clamp below saturates: "99999999999" gives
        // 2147483647.
        v = std::min<int64_t>(v * 10 + (c - '0'), int64_t(1) << 32);
    }
    v = negative ? -v : v;
    return int32_t(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

std::string fixed1(double v, bool sign, size_t width)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
    // A value with more digits than the buffer holds, such as 1e100, is shown as "nan".
    std::string s = r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("nan");
    if (sign && !s.empty() && s[0] != '-')
        s.insert(s.begin(), '+');
    // Padding comes after the sign, so the sign stays next to the digits: 5 with sign and width 5
    // gives " +5.0".
    if (s.size() < width)
        s.insert(0, width - s.size(), ' ');
    return s;
}

std::string drvInfoText(double celsius, double volts)
{
    return fixed1(celsius, true, 5) + "\u00B0  " + fixed1(volts, false, 4) + "V";
}

int32_t milliDegrees(double celsius)
{
    const double m = std::trunc(celsius * 1000.0);
    // The test is negated so that NaN, which fails the comparison, also lands here and becomes 0.
    // Both limits are tested before the cast because converting a double outside the int32 range
    // is undefined. A reading of -19.5 passes both and gives -19500.
    if (!(m > double(std::numeric_limits<int32_t>::min())))
        return std::isnan(m) ? 0 : std::numeric_limits<int32_t>::min();
    if (!(m < double(std::numeric_limits<int32_t>::max())))
        return std::numeric_limits<int32_t>::max();
    return int32_t(m);
}

} // namespace kov::plugins
