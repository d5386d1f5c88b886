// Temperature with one step of the cooler regulation, and the supply voltage.
#include "camera/talvo/counter.h"
#include "camera/talvo/link.h"
#include "camera/talvo/sensor.h"
#include "camera/talvo/talvo.h"

using namespace kov::talvo;

namespace {

bool readSensor(uint8_t command, uint16_t& raw)
{
    if (!deviceOpen())
        return false;
    ReplyBuffer reply;
    uint32_t got = 0;
    if (!query(command, kWait100ms, reply, got) || got < 2)
        return false;
    raw = uint16_t(reply[0] | reply[1] << 8);
    return true;
}

} // namespace

extern "C" {

uint8_t USB_GetTemperature(double setpoint, double* temperature, uint8_t* level)
{
    uint16_t raw = 0;
    if (!temperature || !level || !readSensor(0x42, raw))
        return 0;
    const double t = sensorTemperature(raw);
    *temperature = t;
    const uint8_t newLevel = regulateCooler(link().integral, setpoint, t);
    *level = newLevel;
    const uint8_t bytes[] = {0x30, newLevel};
    usbWrite(bytes, 2);
    postCommandPause();
    return 1;
}

uint8_t USB_GetAkkuSpannung(double* volts)
{
    uint16_t raw = 0;
    if (!volts || !readSensor(0x41, raw))
        return 0;
    *volts = supplyVolts(raw);
    return 1;
}

} // extern "C"
