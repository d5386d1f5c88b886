#pragma once
// talvo.ini and the texts of the d_ driver: the saved model, cooling switch
// and set-point, and how numbers are read and shown.
#include <cstdint>
#include <string>
#include <string_view>

namespace kov::plugins {

// A set-point of exactly this switches the cooler off.
constexpr double kCoolerOffSetpoint = 100.0;
// The set-point box holds at most this many characters.
constexpr size_t kTemperatureTextMax = 19;

struct DrvSettings {
    int32_t model = 0; // row of the model table, 0 to 4
    bool cooling = false;
    std::string temperatureText = "-20"; // as typed in the setup dialog

    // The temperature text read as a number (its leading number, else 0).
    double temperature() const;
    // The regulator's target: the temperature with cooling on, else off.
    double setpoint() const;
};

// The text cut to 19 bytes, never inside a character.
std::string cutTemperatureText(std::string_view text);

// "<host program folder>/talvo.ini": the folder of the running program's
// executable, or TALVODRV_HOME when set (never Kovex's KOVALO_HOME).
std::string talvoIniPath();

// Reads [parameter] camera, cooling and temperature; missing keys (or file)
// give "0", "Off" and "-20". Only the exact text "On" switches cooling on; a
// model outside 0 to 4 becomes 0.
DrvSettings readDrvSettings(const std::string& iniPath);
// Writes the three keys (the temperature text cut to 19 characters); false
// when the file cannot be written.
bool writeDrvSettings(const std::string& iniPath, const DrvSettings& s);

// The leading number of a text as a C library would read it: blanks, an
// optional sign, digits with an optional "." and exponent; 0 when none.
double leadingNumber(std::string_view text);
// The leading whole number of a text; 0 when none; saturated to int32.
int32_t leadingInteger(std::string_view text);

// v with one decimal, "-20.0", "+5.0"; with a sign always when signed; right-
// aligned to width characters (never cut), independent of the locale.
std::string fixed1(double v, bool sign, size_t width = 0);
// The info text: temperature with sign in 5 places, a degree sign, two blanks,
// the voltage in 4 places and "V", e.g. "-19.5°  12.3V".
std::string drvInfoText(double celsius, double volts);
// Temperature in thousandths of a degree, truncated toward zero (saturated).
int32_t milliDegrees(double celsius);

} // namespace kov::plugins
