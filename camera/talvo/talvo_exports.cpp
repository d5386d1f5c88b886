// libtalvo.so: the program's camera library, the protocol core behind plain C
// exports. Its link is bound when the library is loaded.
#include "camera/talvo/link.h"
#include "camera/talvo/sensor.h"
#include "camera/talvo/talvo.h"

#include <cmath>
#include <limits>

using namespace kov::talvo;

namespace {

// With these values a readout switches the amplifier on, clears the buffer and then starts; after
// the transfer the buffer is cleared again. A chunk that takes more than 10 s ends the readout
// even if it brought bytes, and the first pixel of the image is a copy of the second.
constexpr Profile kProfile{
    .sensorWait = kWait100ms,
    .chipSizeWait = kWait100ms,
    .windowWait = kWait100ms,
    .clearSettle = 0,
    .voltsPerCount = 0.0165,
    .clearModes = true,
    .windowCache = true,
    .firstPixelCopy = true,
    .readoutStart = ReadoutStart::AfterPurge,
    .purgeAfterReadout = true,
    .ackTimeoutMs = 2000,
    .chunkTimeoutMs = 10000,
    .lateChunkFails = true,
};

// The one link behind all exports: window, connection and counter persist from call to call. The
// profile is a compile-time constant, so it is ready before this constructor runs at load time.
Link g_link(kProfile);

// Cannot be mistaken for a duration, because elapsedMs returns no value below 0.
constexpr int32_t kTransferFailed = -1;

uint8_t flag(bool ok)
{
    return ok ? 1 : 0;
}

// Writes the ramp 0, 1, 2 and so on. A float holds whole numbers exactly up to 16,777,216; beyond
// that neighbouring pixels can get equal values.
void testPattern(float* image, size_t count)
{
    for (size_t k = 0; k < count; ++k)
        image[k] = static_cast<float>(k);
}

// Whole milliseconds, rounded toward zero and kept within 0 and the int32_t maximum: 2,500,000
// counts at 1,000,000,000 per second are 2.5 ms and give 2. A counter that ran backwards gives 0.
int32_t elapsedMs(int64_t t0, int64_t t1, int64_t frequency)
{
    const double ms = std::trunc(double(t1 - t0) / double(frequency) * 1000.0);
    // Negated so that NaN, which fails every comparison, also ends here and is never converted to
    // an integer.
    if (!(ms < double(std::numeric_limits<int32_t>::max())))
        return std::numeric_limits<int32_t>::max();
    return ms > 0 ? int32_t(ms) : 0;
}

} // namespace

extern "C" {

uint8_t USB_Open(uint8_t which)
{
    return flag(g_link.open(which));
}

uint8_t USB_Close(void)
{
    return flag(g_link.close());
}

uint8_t USB_ClearBuffer(void)
{
    return flag(g_link.clearBuffer());
}

uint8_t USB_TestOn(void)
{
    return flag(g_link.testMode(true));
}

uint8_t USB_TestOff(void)
{
    return flag(g_link.testMode(false));
}

uint8_t USB_AmpOn(void)
{
    return flag(g_link.ampOn());
}

uint8_t USB_AmpOff(void)
{
    return flag(g_link.ampOff());
}

uint8_t USB_OpenShutter(void)
{
    return flag(g_link.openShutter());
}

uint8_t USB_CloseShutter(void)
{
    return flag(g_link.closeShutter());
}

uint8_t USB_SetEEPROM(uint8_t address, uint8_t value)
{
    return flag(g_link.setEeprom(address, value));
}

uint8_t USB_GetWaitCycle(double* cycles)
{
    // The null test comes first and short-circuits, so the reference is formed only from a valid
    // pointer. The other exports with output pointers follow the same pattern.
    return flag(cycles && g_link.getWaitCycle(*cycles));
}

uint8_t USB_GetVersion(uint8_t* version)
{
    return flag(version && g_link.getVersion(*version));
}

int32_t USB_GetDllVersion(void)
{
    return 20;
}

uint8_t USB_GetSettings(uint8_t* block)
{
    return flag(block && g_link.getSettings(block));
}

uint8_t USB_SetPhysicalChipsize(int16_t width, int16_t height)
{
    return flag(g_link.setPhysicalChipsize(width, height));
}

uint8_t USB_ClearChip(uint8_t mode)
{
    return flag(g_link.clearChip(mode));
}

uint8_t USB_GetTemperature(double setpoint, double* temperature, uint8_t* level)
{
    return flag(temperature && level && g_link.temperature(setpoint, *temperature, *level));
}

uint8_t USB_GetAkkuSpannung(double* volts)
{
    return flag(volts && g_link.supplyVoltage(*volts));
}

// Sets the window first, then either fills the ramp or runs a real readout. The image needs room
// for as many floats as the link's window has values.
int32_t kaf_readout(ReadoutParams* params, float* image, uint8_t test)
{
    if (!params)
        return kTransferFailed;
    const int64_t frequency = g_link.counter().frequency();
    // Window is filled by position, and its members are plain numbers: two exchanged arguments
    // would still compile and read out the wrong area.
    g_link.setWindow(Window{params->binX, params->binY, params->startPixel, params->numPixels,
                            params->startLine, params->numLines});
    const size_t count = g_link.window().values();
    // The test branch comes before the isOpen check, so it works without a camera. A null image is
    // left out and only the time between the two counter reads is returned.
    if (test != 0) {
        const int64_t t0 = g_link.counter().now();
        if (image)
            testPattern(image, count);
        return elapsedMs(t0, g_link.counter().now(), frequency);
    }
    if (!g_link.isOpen() || (!image && count > 0))
        return kTransferFailed;
    const ReadoutResult r = g_link.readout(image, count);
    return r.transferred ? elapsedMs(r.t0, r.t1, frequency) : kTransferFailed;
}

uint8_t calc_histogramm(const float* values, uint32_t count, int32_t* histogram)
{
    if (!histogram)
        return 1;
    // Null values are passed on with a count of 0, so the caller still gets a histogram of 128
    // zeros.
    histogram128(values, values ? count : 0, histogram);
    return 1;
}

uint8_t talvo_driver_bound(void)
{
    return flag(g_link.driverBound());
}

void talvo_set_counter_hook(talvo_counter_fn counter, int64_t frequency, void* context)
{
    g_link.counter().setHook(counter, frequency, context);
}

} // extern "C"
