// The windowed readout and the coarse histogram.
#include "camera/talvo/counter.h"
#include "camera/talvo/link.h"
#include "camera/talvo/pixel_stream.h"
#include "camera/talvo/sensor.h"
#include "camera/talvo/talvo.h"

#include <cmath>
#include <limits>

using namespace kov::talvo;

namespace {

constexpr int32_t kTransferFailed = -1;

void putWord(uint8_t* at, int32_t value)
{
    at[0] = uint8_t(value & 0xFF);
    at[1] = uint8_t((value >> 8) & 0xFF);
}

void kafSetWindow(const WindowCache& w)
{
    if (!deviceOpen())
        return;
    uint8_t bytes[16] = {0x71, 0, 0, 0x72, 0, 0, 0x73, 0, 0, 0x74, 0, 0, 0x75, w.binX, 0x78, w.binY};
    putWord(bytes + 1, w.startLine);
    putWord(bytes + 4, w.numLines);
    putWord(bytes + 7, w.startPixel);
    putWord(bytes + 10, w.numPixels);
    usbWrite(bytes, sizeof bytes);
    usbWait(kWait100ms);
}

size_t windowValues(const WindowCache& w)
{
    if (w.numLines < 1 || w.numPixels < 1)
        return 0;
    return size_t(w.numLines) * size_t(w.numPixels);
}

void kafTestPattern(float* image, const WindowCache& w)
{
    const size_t count = windowValues(w);
    for (size_t k = 0; k < count; ++k)
        image[k] = static_cast<float>(k);
}

bool kafReadData(float* image, size_t count)
{
    const int64_t timeout = 10 * counterFrequency();
    const uint8_t send = 0x11;
    if (!usbWrite(&send, 1))
        return false;
    PixelAssembler assembler(image, count);
    while (!assembler.done()) {
        const int64_t t = counterNow();
        uint32_t got = 0;
        for (;;) {
            if (!usbRead(got, assembler.readTarget(), uint32_t(assembler.readCapacity())))
                return false;
            if (counterNow() - t > timeout)
                return false;
            if (got > 0)
                break;
        }
        assembler.commit(got);
    }
    if (count >= 2)
        image[0] = image[1];
    return true;
}

int32_t elapsedMs(int64_t t0, int64_t t1, int64_t frequency)
{
    const double ms = std::trunc(double(t1 - t0) / double(frequency) * 1000.0);
    if (!(ms < double(std::numeric_limits<int32_t>::max())))
        return std::numeric_limits<int32_t>::max();
    return ms > 0 ? int32_t(ms) : 0;
}

} // namespace

extern "C" {

int32_t kaf_readout(ReadoutParams* params, float* image, uint8_t test)
{
    if (!params)
        return kTransferFailed;
    const int64_t frequency = counterFrequency();
    LinkState& s = link();
    const WindowCache wanted{params->binX,      params->binY,      params->startPixel,
                             params->numPixels, params->startLine, params->numLines};
    if (!(wanted == s.window)) {
        s.window = wanted;
        kafSetWindow(s.window);
    }
    const size_t count = windowValues(s.window);
    if (test != 0) {
        const int64_t t0 = counterNow();
        if (image)
            kafTestPattern(image, s.window);
        return elapsedMs(t0, counterNow(), frequency);
    }
    if (!deviceOpen() || (!image && count > 0))
        return kTransferFailed;
    USB_AmpOn();
    USB_ClearBuffer();
    const uint8_t start = 0x14;
    simpleCommand(&start, 1);
    usbWait(kWait100ms);
    const int64_t t0 = counterNow();
    const bool ok = kafReadData(image, count);
    const int64_t t1 = counterNow();
    USB_ClearBuffer();
    USB_AmpOff();
    return ok ? elapsedMs(t0, t1, frequency) : kTransferFailed;
}

uint8_t calc_histogramm(const float* values, uint32_t count, int32_t* histogram)
{
    if (!histogram)
        return 1;
    histogram128(values, values ? count : 0, histogram);
    return 1;
}

} // extern "C"
