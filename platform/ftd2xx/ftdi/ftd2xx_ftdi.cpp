// The USB driver ABI over libftdi1, for real cameras.
#include "platform/ftd2xx/ftd2xx_abi.h"
#include "platform/ftd2xx/ftdi/read_ahead.h"

#include <ftdi.h>

#include <climits>
#include <cstring>
#include <set>

namespace {

constexpr int kVendor = 0x0403;
constexpr int kProducts[] = {0x6001, 0x6010, 0x6014};
constexpr size_t kMaxDescription = 128;

struct Device {
    ftdi_context* ctx = nullptr;
    kov::ftdi::ReadAhead rx;
};

// Handles given out and not yet closed: a stale or foreign handle is refused
// instead of being followed.
std::set<Device*>& handles()
{
    static std::set<Device*> h;
    return h;
}

Device* device(FT_HANDLE h)
{
    auto* d = static_cast<Device*>(h);
    return handles().count(d) ? d : nullptr;
}

bool pull(Device& d)
{
    return d.rx.fill([&](uint8_t* buf, int room) { return ftdi_read_data(d.ctx, buf, room); });
}

} // namespace

extern "C" {

FT_STATUS FT_OpenEx(const void* arg, uint32_t flags, FT_HANDLE* handle)
{
    if (!handle || !arg || flags != FT_OPEN_BY_DESCRIPTION)
        return FT_INVALID_PARAMETER;
    const char* description = static_cast<const char*>(arg);
    if (strnlen(description, kMaxDescription) == kMaxDescription)
        return FT_INVALID_PARAMETER;
    ftdi_context* ctx = ftdi_new();
    if (!ctx)
        return FT_OTHER_ERROR; // no USB access at all
    bool opened = false;
    for (int product : kProducts)
        if (ftdi_usb_open_desc(ctx, kVendor, product, description, nullptr) == 0) {
            opened = true;
            break;
        }
    if (!opened) {
        ftdi_free(ctx);
        return FT_DEVICE_NOT_FOUND;
    }
    // The chip answers every read within its latency timer (at most 255 ms),
    // with only its status bytes when nothing has arrived, so a read returns
    // what is there; the time-out only catches a chip that stopped answering.
    ctx->usb_read_timeout = 1000;
    auto* d = new Device;
    d->ctx = ctx;
    handles().insert(d);
    *handle = d;
    return FT_OK;
}

FT_STATUS FT_SetLatencyTimer(FT_HANDLE handle, uint32_t latencyMs)
{
    Device* d = device(handle);
    if (!d)
        return FT_INVALID_HANDLE;
    if (latencyMs < 1 || latencyMs > 255)
        return FT_INVALID_PARAMETER;
    return ftdi_set_latency_timer(d->ctx, static_cast<unsigned char>(latencyMs)) == 0 ? FT_OK : FT_IO_ERROR;
}

FT_STATUS FT_Purge(FT_HANDLE handle, uint32_t mask)
{
    Device* d = device(handle);
    if (!d)
        return FT_INVALID_HANDLE;
    bool ok = true;
    if (mask & FT_PURGE_RX) {
        d->rx.clear();
        ok = ftdi_tciflush(d->ctx) == 0 && ok;
    }
    if (mask & FT_PURGE_TX)
        ok = ftdi_tcoflush(d->ctx) == 0 && ok;
    return ok ? FT_OK : FT_IO_ERROR;
}

FT_STATUS FT_Close(FT_HANDLE handle)
{
    Device* d = device(handle);
    if (!d)
        return FT_INVALID_HANDLE;
    handles().erase(d);
    const bool ok = ftdi_usb_close(d->ctx) == 0;
    ftdi_free(d->ctx);
    delete d;
    return ok ? FT_OK : FT_IO_ERROR;
}

FT_STATUS FT_GetStatus(FT_HANDLE handle, uint32_t* rxBytes, uint32_t* txBytes, uint32_t* eventState)
{
    Device* d = device(handle);
    if (!d)
        return FT_INVALID_HANDLE;
    if (!rxBytes || !txBytes || !eventState)
        return FT_INVALID_PARAMETER;
    if (!pull(*d))
        return FT_IO_ERROR;
    *rxBytes = static_cast<uint32_t>(d->rx.size());
    *txBytes = 0;
    *eventState = 0;
    return FT_OK;
}

FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, uint32_t count, uint32_t* written)
{
    Device* d = device(handle);
    if (!d)
        return FT_INVALID_HANDLE;
    if (!written || (!buffer && count) || count > INT_MAX)
        return FT_INVALID_PARAMETER;
    *written = 0;
    const int n = ftdi_write_data(d->ctx, static_cast<const unsigned char*>(buffer), static_cast<int>(count));
    if (n < 0)
        return FT_IO_ERROR;
    *written = static_cast<uint32_t>(n);
    return FT_OK;
}

FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, uint32_t* rxBytes)
{
    Device* d = device(handle);
    if (!d)
        return FT_INVALID_HANDLE;
    if (!rxBytes)
        return FT_INVALID_PARAMETER;
    if (!pull(*d))
        return FT_IO_ERROR;
    *rxBytes = static_cast<uint32_t>(d->rx.size());
    return FT_OK;
}

FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, uint32_t count, uint32_t* read)
{
    Device* d = device(handle);
    if (!d)
        return FT_INVALID_HANDLE;
    if (!read || (!buffer && count))
        return FT_INVALID_PARAMETER;
    *read = 0;
    // Asked for more than was queued: take what has arrived since.
    if (d->rx.size() < count && !pull(*d))
        return FT_IO_ERROR;
    *read = static_cast<uint32_t>(d->rx.take(static_cast<uint8_t*>(buffer), count));
    return FT_OK;
}

} // extern "C"
