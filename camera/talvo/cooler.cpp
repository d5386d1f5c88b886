// Temperature with one step of the cooler regulation, and the supply voltage.
#include "camera/talvo/link.h"
#include "camera/talvo/sensor.h"

namespace kov::talvo {

bool Link::readSensor(uint8_t command, uint16_t& raw)
{
    if (!isOpen())
        return false;
    ReplyBuffer reply;
    uint32_t got = 0;
    // Bytes after the second are ignored; a shorter reply leaves raw untouched.
    if (!query(command, profile_.sensorWait, reply, got) || got < 2)
        return false;
    raw = uint16_t(reply[0] | reply[1] << 8);
    return true;
}

bool Link::temperature(double setpoint, double& celsius, uint8_t& level)
{
    uint16_t raw = 0;
    // Returning here keeps a failed reading from reaching the regulator, so neither the integral
    // nor the cooler level changes.
    if (!readSensor(0x42, raw))
        return false;
    const double t = sensorTemperature(raw);
    celsius = t;
    level = regulateCooler(integral_, setpoint, t);
    const uint8_t bytes[] = {0x30, level};
    // The result is not checked: true means that the temperature was read, even if the new level
    // did not go out.
    write(bytes, 2);
    postCommandPause();
    return true;
}

bool Link::supplyVoltage(double& volts)
{
    uint16_t raw = 0;
    if (!readSensor(0x41, raw))
        return false;
    volts = supplyVolts(raw, profile_.voltsPerCount);
    return true;
}

} // namespace kov::talvo
