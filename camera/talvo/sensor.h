#pragma once
// Conversions of the camera's sensor readings and the cooler's regulator, as
// pure functions (the library keeps the integral).
#include <cstdint>

namespace kov::talvo {

// The highest raw temperature reading with a finite result: from the next one
// up the sensor voltage reaches the 2.5 V reference.
constexpr uint16_t kSensorRawLimit = 5166;

// Chip temperature in degrees C from the raw sensor reading. A reading beyond
// the limit is taken as the limit, so the result is always finite.
double sensorTemperature(uint16_t raw);

// Supply voltage in volts from the raw reading and the volts per count.
double supplyVolts(uint16_t raw, double voltsPerCount);

constexpr double kIntegralLimit = 40.0;
constexpr uint8_t kCoolerOff = 16;

// One step of the proportional-integral regulator: updates the integral and
// returns the cooler level, 0..15 (15 full power) or 16 (off).
uint8_t regulateCooler(double& integral, double setpoint, double temperature);

// The 128-bin histogram of (int)value >> 8, modulo 128.
void histogram128(const float* values, uint32_t count, int32_t* histogram);

} // namespace kov::talvo
