// Chip temperature of the emulated camera: the thermo-electric cooler pulls
// the chip toward a temperature below ambient that depends on its power
// level; the chip follows with a first-order lag. Also the inverse of the
// camera's temperature sensor and supply-voltage encodings.
#pragma once

#include <cstdint>

namespace kov::emu {

class ThermalModel {
public:
    static constexpr int kOffLevel = 16;

    explicit ThermalModel(double ambientC = 20.0) : ambient_(ambientC), chip_(ambientC) {}

    void setAmbient(double c) { ambient_ = c; }
    double ambient() const { return ambient_; }
    double chip() const { return chip_; }
    int level() const { return level_; }
    // Levels above 16 switch the cooler off as 16 does.
    void setLevel(int level) { level_ = (level < 0 || level > 15) ? kOffLevel : level; }
    // The temperature the chip settles at with the current level.
    double target() const;
    // Lets the given number of seconds pass.
    void advance(double seconds);

private:
    double ambient_;
    double chip_;
    int level_ = kOffLevel;
};

// Raw reading of the temperature sensor for a chip temperature, clamped to
// the 16-bit reply.
uint16_t encodeTemperature(double celsius);
// Raw reading of the supply voltage.
uint16_t encodeVoltage(double volts);

} // namespace kov::emu
