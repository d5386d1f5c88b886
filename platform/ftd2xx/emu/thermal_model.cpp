#include "platform/ftd2xx/emu/thermal_model.h"

#include <algorithm>
#include <cmath>

namespace kov::emu {

namespace {
constexpr double kMaxDelta = 45.0;     // full power below ambient, °C
constexpr double kTimeConstant = 40.0; // seconds
} // namespace

double ThermalModel::target() const
{
    if (level_ == kOffLevel)
        return ambient_;
    return ambient_ - kMaxDelta * (level_ + 1) / 16.0;
}

void ThermalModel::advance(double seconds)
{
    if (!(seconds > 0))
        return;
    chip_ = target() + (chip_ - target()) * std::exp(-seconds / kTimeConstant);
}

uint16_t encodeTemperature(double celsius)
{
    // Silicon sensor in series with 2200 ohm from a 2.5 V reference, read by a
    // 10-bit converter behind an amplifier stage.
    const double d = celsius - 25.0;
    const double r = 2000.0 * (1.0 + 0.00788 * d + 0.00001937 * d * d);
    const double v = 2.5 * r / (2200.0 + r);
    const double raw = (v / 0.12766500702157538 - 6.96966) / 0.00244140625;
    return static_cast<uint16_t>(std::clamp(std::lround(raw), 0L, 65535L));
}

uint16_t encodeVoltage(double volts)
{
    return static_cast<uint16_t>(std::clamp(std::lround(volts / 0.0165), 0L, 65535L));
}

} // namespace kov::emu
