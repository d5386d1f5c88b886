// The USB driver ABI served by one emulated camera, and the control functions
// of talvo_emu.h.
#include "platform/ftd2xx/emu/emu_camera.h"
#include "platform/ftd2xx/emu/talvo_emu.h"
#include "platform/ftd2xx/ftd2xx_abi.h"

#include <cstring>

namespace {

using kov::emu::Camera;
using kov::emu::Config;

// The plug and the handle have separate flags. Plugging back in clears unplugged, but dead stays
// set until FT_Close or talvo_emu_reset, so a host must close and reopen. dead is set only
// together with open.
struct Link {
    std::unique_ptr<Camera> camera;
    bool open = false;
    bool dead = false; // unplugged while open: the handle never works again
    bool unplugged = false;
    int token = 0; // its address is the handle
};

// The first call of any function that comes through here reads the environment and builds the
// camera, so the variables must be set before it. Later changes to them need talvo_emu_reset.
Link& link()
{
    static Link l;
    if (!l.camera) {
        const Config c = Config::fromEnvironment();
        l.camera = std::make_unique<Camera>(c);
        l.unplugged = c.unplugged;
    }
    return l;
}

// The handle is tested before the plug: a closed handle gives FT_INVALID_HANDLE even while
// unplugged, and FT_IO_ERROR is kept for the handle that is open. FT_OK is zero, which lets
// callers write the test as a plain condition.
FT_STATUS check(FT_HANDLE h)
{
    Link& l = link();
    if (!l.open || h != &l.token)
        return FT_INVALID_HANDLE;
    if (l.unplugged || l.dead)
        return FT_IO_ERROR;
    return FT_OK;
}

bool knownDescription(const char* d)
{
    static const char* const names[] = {"TALVO CCD-Kamera", "TALVO Guider-Kamera"};
    // The comparison includes the terminator, so the whole description must match: "TALVO" alone
    // is refused, and so is a longer name that starts like one of these.
    for (const char* n : names)
        if (std::strncmp(d, n, 64) == 0)
            return true;
    return false;
}

} // namespace

extern "C" {

FT_STATUS FT_OpenEx(const void* arg, uint32_t flags, FT_HANDLE* handle)
{
    if (!handle || !arg || flags != FT_OPEN_BY_DESCRIPTION)
        return FT_INVALID_PARAMETER;
    Link& l = link();
    // dead needs no test here. It implies open, so a host that replugs and opens without closing
    // first ends at the busy answer below.
    if (l.unplugged || !knownDescription(static_cast<const char*>(arg)))
        return FT_DEVICE_NOT_FOUND;
    if (l.open)
        return FT_DEVICE_NOT_OPENED; // one host at a time
    l.open = true;
    *handle = &l.token;
    return FT_OK;
}

FT_STATUS FT_SetLatencyTimer(FT_HANDLE handle, uint32_t latencyMs)
{
    if (FT_STATUS s = check(handle))
        return s;
    // The value is range-checked but not stored, so it has no influence on how data arrives.
    return latencyMs >= 2 && latencyMs <= 255 ? FT_OK : FT_INVALID_PARAMETER;
}

FT_STATUS FT_Purge(FT_HANDLE handle, uint32_t mask)
{
    if (FT_STATUS s = check(handle))
        return s;
    // The two bits act independently; a mask with neither succeeds and does nothing.
    if (mask & FT_PURGE_RX)
        link().camera->purgeReceive();
    if (mask & FT_PURGE_TX)
        link().camera->purgeTransmit();
    return FT_OK;
}

// Does its own handle test because check would return on an unplugged link before the handle is
// released.
FT_STATUS FT_Close(FT_HANDLE handle)
{
    Link& l = link();
    if (!l.open || handle != &l.token)
        return FT_INVALID_HANDLE;
    // Taken before the flags are cleared. Even when FT_IO_ERROR is returned the handle is closed
    // and a new open is possible.
    const bool failed = l.unplugged || l.dead;
    l.open = false;
    l.dead = false;
    return failed ? FT_IO_ERROR : FT_OK;
}

// Only looks at the bytes already visible. Unlike FT_GetQueueStatus it does not let the next chunk
// of a stream arrive, so a host that polls this alone sees no progress.
FT_STATUS FT_GetStatus(FT_HANDLE handle, uint32_t* rxBytes, uint32_t* txBytes, uint32_t* eventState)
{
    if (FT_STATUS s = check(handle))
        return s;
    if (!rxBytes || !txBytes || !eventState)
        return FT_INVALID_PARAMETER;
    *rxBytes = link().camera->queued();
    *txBytes = 0;
    *eventState = 0;
    return FT_OK;
}

FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, uint32_t count, uint32_t* written)
{
    if (FT_STATUS s = check(handle))
        return s;
    if (!written || (!buffer && count))
        return FT_INVALID_PARAMETER;
    // The camera takes the whole write at once, so the count reported back is the full one. A null
    // buffer gets this far only with a count of zero.
    link().camera->write(static_cast<const uint8_t*>(buffer), count);
    *written = count;
    return FT_OK;
}

FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, uint32_t* rxBytes)
{
    if (FT_STATUS s = check(handle))
        return s;
    if (!rxBytes)
        return FT_INVALID_PARAMETER;
    *rxBytes = link().camera->queueStatus();
    return FT_OK;
}

FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, uint32_t count, uint32_t* read)
{
    if (FT_STATUS s = check(handle))
        return s;
    if (!read || (!buffer && count))
        return FT_INVALID_PARAMETER;
    *read = link().camera->read(static_cast<uint8_t*>(buffer), count);
    return FT_OK;
}

// An old handle is invalid after this until the next FT_OpenEx, which hands out the same address
// again.
void talvo_emu_reset(void)
{
    Link& l = link();
    const Config c = Config::fromEnvironment();
    l.camera = std::make_unique<Camera>(c);
    l.open = l.dead = false;
    l.unplugged = c.unplugged;
}

void talvo_emu_set_firmware(uint8_t version)
{
    link().camera->setFirmware(version);
}

int talvo_emu_set_model(int type)
{
    // Tested first so that an unknown number leaves the present chip in place.
    if (kov::emu::chipOfModel(type).width == 0)
        return 0;
    link().camera->setModel(type);
    return 1;
}

void talvo_emu_set_seed(uint32_t seed)
{
    link().camera->setSeed(seed);
}
void talvo_emu_set_ambient(double celsius)
{
    link().camera->thermal().setAmbient(celsius);
}
void talvo_emu_set_supply_voltage(double volts)
{
    link().camera->setSupplyVoltage(volts);
}

void talvo_emu_set_unplugged(int unplugged)
{
    Link& l = link();
    if (unplugged) {
        l.unplugged = true;
        // Only a handle that is open at this moment dies; one opened after plugging back in works
        // normally.
        l.dead = l.open;
    } else if (l.unplugged) {
        // Reached only when the camera was unplugged, so a repeated call with 0 does not reset a
        // running camera. The same Camera object is kept and the environment is not read again,
        // unlike in talvo_emu_reset.
        l.unplugged = false;
        l.camera->reset(); // powered up anew
    }
}

void talvo_emu_set_stall(int64_t bytes)
{
    link().camera->setStall(bytes);
}
void talvo_emu_freeze_time(int frozen)
{
    link().camera->freezeTime(frozen != 0);
}

void talvo_emu_advance_time(double seconds)
{
    link().camera->advance(seconds);
}
double talvo_emu_chip_temperature(void)
{
    return link().camera->thermal().chip();
}
int talvo_emu_cooler_level(void)
{
    return link().camera->thermal().level();
}
int talvo_emu_shutter_open(void)
{
    return link().camera->shutterOpen();
}
int talvo_emu_amplifier_on(void)
{
    return link().camera->amplifierOn();
}
int talvo_emu_test_mode(void)
{
    return link().camera->testMode();
}
int talvo_emu_is_open(void)
{
    return link().open;
}
uint8_t talvo_emu_eeprom(uint8_t address)
{
    return link().camera->eeprom(address);
}
int talvo_emu_chip_width(void)
{
    return link().camera->chip().width();
}
int talvo_emu_chip_height(void)
{
    return link().camera->chip().height();
}
int64_t talvo_emu_last_stream_bytes(void)
{
    return link().camera->lastStreamBytes();
}

} // extern "C"
