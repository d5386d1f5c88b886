// The camera link's exports: open, close, purge, the simple commands and the
// queries with a fixed-length reply.
#include "camera/talvo/counter.h"
#include "camera/talvo/driver.h"
#include "camera/talvo/link.h"
#include "camera/talvo/talvo.h"

#include <algorithm>
#include <cstring>

using namespace kov::talvo;

namespace {

constexpr char kMainCamera[] = "TALVO CCD-Kamera";
constexpr char kGuideCamera[] = "TALVO Guider-Kamera";

uint8_t sendCommand(uint8_t command)
{
    return simpleCommand(&command, 1);
}

bool readVersion(uint8_t& version)
{
    ReplyBuffer reply;
    uint32_t got = 0;
    if (!query(0x43, kWait20ms, reply, got) || got != 1)
        return false;
    version = reply[0];
    return true;
}

} // namespace

extern "C" {

uint8_t USB_Open(uint8_t which)
{
    const Driver& d = driver();
    if (!d.bound || which > 1)
        return 0;
    LinkState& s = link();
    // A second open would lose the first handle: close it first.
    if (s.open) {
        d.close(s.device);
        s.open = false;
    }
    FT_HANDLE handle = nullptr;
    if (d.openEx(which == 0 ? kMainCamera : kGuideCamera, FT_OPEN_BY_DESCRIPTION, &handle) != FT_OK)
        return 0;
    s.device = handle;
    s.open = true;
    d.setLatencyTimer(handle, 8);
    d.purge(handle, FT_PURGE_RX | FT_PURGE_TX);
    const uint8_t reset = 0xFC;
    usbWrite(&reset, 1);
    // The reset makes the camera forget its readout window: send it again next time.
    s.window = WindowCache{};
    usbWait(kWait1s);
    readVersion(s.firmware);
    return 1;
}

uint8_t USB_Close(void)
{
    if (!deviceOpen())
        return 0;
    LinkState& s = link();
    const bool ok = driver().close(s.device) == FT_OK;
    s.open = false;
    s.device = nullptr;
    return ok ? 1 : 0;
}

uint8_t USB_ClearBuffer(void)
{
    if (!deviceOpen())
        return 0;
    return driver().purge(link().device, FT_PURGE_RX | FT_PURGE_TX) == FT_OK ? 1 : 0;
}

uint8_t USB_TestOn(void)
{
    const uint8_t bytes[] = {0x21, 0x01};
    return simpleCommand(bytes, 2);
}

uint8_t USB_TestOff(void)
{
    const uint8_t bytes[] = {0x21, 0x00};
    return simpleCommand(bytes, 2);
}

uint8_t USB_AmpOn(void)
{
    return sendCommand(0x34);
}

uint8_t USB_AmpOff(void)
{
    return sendCommand(0x35);
}

uint8_t USB_OpenShutter(void)
{
    return sendCommand(0x36);
}

uint8_t USB_CloseShutter(void)
{
    return sendCommand(0x37);
}

uint8_t USB_SetEEPROM(uint8_t address, uint8_t value)
{
    if (!deviceOpen() || link().firmware < 20)
        return 0;
    const uint8_t bytes[] = {0x38, address, value};
    const bool ok = usbWrite(bytes, 3);
    usbWaitAck();
    return ok ? 1 : 0;
}

uint8_t USB_GetWaitCycle(double* cycles)
{
    if (!deviceOpen() || !cycles)
        return 0;
    ReplyBuffer reply;
    uint32_t got = 0;
    if (!query(0x23, kWait100ms, reply, got) || got != 4)
        return 0;
    const uint32_t value =
        uint32_t(reply[0]) | uint32_t(reply[1]) << 8 | uint32_t(reply[2]) << 16 | uint32_t(reply[3]) << 24;
    *cycles = double(value);
    return 1;
}

uint8_t USB_GetVersion(uint8_t* version)
{
    if (!deviceOpen() || !version)
        return 0;
    return readVersion(*version) ? 1 : 0;
}

int32_t USB_GetDllVersion(void)
{
    return 20;
}

uint8_t USB_GetSettings(uint8_t* block)
{
    if (!deviceOpen() || !block || link().firmware < 20)
        return 0;
    ReplyBuffer reply;
    uint32_t got = 0;
    const bool ok = query(0x44, kWait100ms, reply, got);
    if (!ok)
        return 0;
    std::memcpy(block, reply.data(), std::min<uint32_t>(got, sizeof(KafSettings)));
    return got == sizeof(KafSettings) ? 1 : 0;
}

uint8_t USB_SetPhysicalChipsize(int16_t width, int16_t height)
{
    if (!deviceOpen())
        return 0;
    const auto h = static_cast<uint16_t>(height);
    const auto w = static_cast<uint16_t>(width);
    const uint8_t bytes[] = {0x76, uint8_t(h & 0xFF), uint8_t(h >> 8),
                             0x77, uint8_t(w & 0xFF), uint8_t(w >> 8)};
    const bool ok = usbWrite(bytes, sizeof bytes);
    usbWait(kWait100ms);
    return ok ? 1 : 0;
}

uint8_t USB_ClearChip(uint8_t mode)
{
    if (!deviceOpen())
        return 0;
    const bool full = mode == 1 || link().firmware < 20;
    USB_AmpOn();
    const uint8_t command = full ? 0x10 : 0x12;
    const bool ok = usbWrite(&command, 1);
    usbWaitAck();
    USB_AmpOff();
    return ok ? 1 : 0;
}

} // extern "C"
