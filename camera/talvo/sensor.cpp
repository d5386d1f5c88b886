#include "camera/talvo/sensor.h"

#include <algorithm>
#include <cmath>

namespace kov::talvo {

double sensorTemperature(uint16_t raw)
{
    const double r = std::min(raw, kSensorRawLimit);
    const double volts = (r * 0.00244140625 + 6.96966) * 0.12766500702157538;
    const double ohms = volts * 2200.0 / (2.5 - volts);
    return (std::sqrt(ohms * 3.874e-08 - 1.5385600000000004e-05) - 0.00788) * 25813.11306143521 + 25.0;
}

double supplyVolts(uint16_t raw, double voltsPerCount)
{
    return raw * voltsPerCount;
}

uint8_t regulateCooler(double& integral, double setpoint, double temperature)
{
    const double error = setpoint - temperature;
    integral += error;
    if (integral > kIntegralLimit)
        integral = kIntegralLimit;
    else if (integral < -kIntegralLimit)
        integral = -kIntegralLimit;
    else if (std::isnan(integral))
        integral = 0.0;
    // Decided on the double before any conversion, so that no demand is ever
    // out of an integer's range: truncation toward zero maps (-1, 0] to 0.
    const double demand = -(0.5 * integral + 25.0 * error);
    if (demand > 15.0)
        return 15;
    if (!(demand > -1.0))
        return kCoolerOff;
    return static_cast<uint8_t>(static_cast<int>(demand));
}

void histogram128(const float* values, uint32_t count, int32_t* histogram)
{
    std::fill(histogram, histogram + 128, 0);
    for (uint32_t i = 0; i < count; ++i) {
        const float v = values[i];
        // Saturate what no int can hold (and NaN) instead of converting it.
        int32_t whole = 0;
        if (v >= 2147483647.0f)
            whole = INT32_MAX;
        else if (v > -2147483648.0f)
            whole = static_cast<int32_t>(v);
        else if (v <= -2147483648.0f)
            whole = INT32_MIN;
        ++histogram[(static_cast<uint32_t>(whole) >> 8) & 127u];
    }
}

} // namespace kov::talvo
