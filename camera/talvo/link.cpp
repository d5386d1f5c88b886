#include "camera/talvo/link.h"

#include "camera/talvo/counter.h"
#include "camera/talvo/driver.h"

#include <algorithm>

namespace kov::talvo {

LinkState& link()
{
    static LinkState state;
    return state;
}

bool deviceOpen()
{
    return driver().bound && link().open;
}

bool usbWrite(const uint8_t* bytes, uint32_t count)
{
    const Driver& d = driver();
    FT_HANDLE h = link().device;
    uint32_t rx = 0, tx = 0, events = 0;
    if (d.getStatus(h, &rx, &tx, &events) != FT_OK)
        return false;
    uint32_t written = 0;
    return d.write(h, bytes, count, &written) == FT_OK && written == count;
}

bool usbRead(uint32_t& got, uint8_t* buffer, uint32_t capacity)
{
    const Driver& d = driver();
    FT_HANDLE h = link().device;
    got = 0;
    uint32_t queued = 0;
    if (d.getQueueStatus(h, &queued) != FT_OK)
        return false;
    const uint32_t want = std::min(queued, capacity);
    uint32_t n = 0;
    if (d.read(h, buffer, want, &n) != FT_OK) {
        n = 0;
        if (d.read(h, buffer, want, &n) != FT_OK)
            return false;
    }
    got = std::min(n, want);
    return true;
}

bool usbWaitAck()
{
    const int64_t start = counterNow();
    const int64_t limit = counterFrequency() / 1000 * kAckTimeoutMs;
    ReplyBuffer buffer;
    for (;;) {
        uint32_t got = 0;
        if (!usbRead(got, buffer.data(), kReplyBuffer))
            return false;
        if (got == 1 && buffer[0] == 0xAA)
            return true;
        if (counterNow() - start > limit)
            return false;
    }
}

void postCommandPause()
{
    if (link().firmware < 20)
        usbWait(kWait2ms);
    else
        usbWaitAck();
}

uint8_t simpleCommand(const uint8_t* bytes, uint32_t count)
{
    if (!deviceOpen())
        return 0;
    const bool ok = usbWrite(bytes, count);
    postCommandPause();
    return ok ? 1 : 0;
}

bool query(uint8_t command, uint32_t waitUnits, ReplyBuffer& reply, uint32_t& got)
{
    usbWrite(&command, 1);
    usbWait(waitUnits);
    const bool ok = usbRead(got, reply.data(), kReplyBuffer);
    usbWait(kWait2ms);
    return ok;
}

} // namespace kov::talvo
