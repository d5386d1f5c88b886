/*
 * Holds the device handle and the byte exchange that the camera commands build on. write and read
 * refuse to work without an open device, and the command helpers pass through them. open must run
 * first: it resets the camera and reads the firmware version, which later decides how the pause
 * after a command is made.
 */
#include "camera/talvo/link.h"

#include <algorithm>

namespace kov::talvo {
namespace {

constexpr char kMainCamera[] = "TALVO CCD-Kamera";
constexpr char kGuideCamera[] = "TALVO Guider-Kamera";

} // namespace

size_t Window::values() const
{
    // Negative sizes would turn into huge values in the conversion to size_t below.
    if (numLines < 1 || numPixels < 1)
        return 0;
    return size_t(numLines) * size_t(numPixels);
}

Link::Link(const Profile& profile) : profile_(profile) {}

bool Link::write(const uint8_t* bytes, uint32_t count)
{
    const Driver& d = driver_.ops();
    if (!isOpen())
        return false;
    uint32_t rx = 0, tx = 0, events = 0;
    if (d.getStatus(device_, &rx, &tx, &events) != FT_OK)
        return false;
    uint32_t written = 0;
    return d.write(device_, bytes, count, &written) == FT_OK && written == count;
}

bool Link::read(uint32_t& got, uint8_t* buffer, uint32_t capacity)
{
    const Driver& d = driver_.ops();
    got = 0;
    if (!isOpen())
        return false;
    uint32_t queued = 0;
    if (d.getQueueStatus(device_, &queued) != FT_OK)
        return false;
    // Asks for no more than has already arrived; an empty queue therefore gives success with got
    // at 0.
    const uint32_t want = std::min(queued, capacity);
    uint32_t n = 0;
    if (d.read(device_, buffer, want, &n) != FT_OK) {
        n = 0;
        if (d.read(device_, buffer, want, &n) != FT_OK)
            return false;
    }
    got = std::min(n, want);
    return true;
}

bool Link::waitAck()
{
    const int64_t start = counter_.now();
    // Dividing first gives counts per millisecond: at 1 GHz a limit of 500 ms becomes 500000000
    // counts.
    const int64_t limit = counter_.frequency() / 1000 * profile_.ackTimeoutMs;
    ReplyBuffer buffer;
    for (;;) {
        uint32_t got = 0;
        if (!read(got, buffer.data(), kReplyBuffer))
            return false;
        // An empty read just polls again. Other replies are consumed and dropped, so an
        // acknowledge arriving in one read with further bytes is not recognised.
        if (got == 1 && buffer[0] == 0xAA)
            return true;
        if (counter_.now() - start > limit)
            return false;
    }
}

void Link::postCommandPause()
{
    if (firmware_ < 20)
        counter_.wait(kWait2ms);
    else
        waitAck();
}

bool Link::simpleCommand(const uint8_t* bytes, uint32_t count)
{
    if (!isOpen())
        return false;
    const bool ok = write(bytes, count);
    postCommandPause();
    return ok;
}

bool Link::query(uint8_t command, uint32_t waitUnits, ReplyBuffer& reply, uint32_t& got)
{
    // A failed write is not reported here; it shows up as a missing reply, which is why callers
    // check got as well as the result.
    write(&command, 1);
    counter_.wait(waitUnits);
    const bool ok = read(got, reply.data(), kReplyBuffer);
    counter_.wait(kWait2ms);
    return ok;
}

bool Link::readVersion(uint8_t& version)
{
    ReplyBuffer reply;
    uint32_t got = 0;
    if (!query(0x43, kWait20ms, reply, got) || got != 1)
        return false;
    version = reply[0];
    return true;
}

bool Link::open(uint8_t which)
{
    const Driver& d = driver_.ops();
    if (!d.bound || which > 1)
        return false;
    // A second open would lose the first handle: close it first.
    if (device_) {
        d.close(device_);
        device_ = nullptr;
    }
    FT_HANDLE handle = nullptr;
    if (d.openEx(which == 0 ? kMainCamera : kGuideCamera, FT_OPEN_BY_DESCRIPTION, &handle) != FT_OK)
        return false;
    // Must be set before the reset is sent, because write refuses while isOpen() is false.
    device_ = handle;
    d.setLatencyTimer(handle, 8);
    d.purge(handle, FT_PURGE_RX | FT_PURGE_TX);
    const uint8_t reset = 0xFC;
    write(&reset, 1);
    // The reset makes the camera forget its readout window: send it again next time.
    window_ = Window{};
    counter_.wait(kWait1s);
    // If this fails, open still succeeds and firmware_ keeps its value, 0 on a first open, which
    // selects the behaviour for firmware below 2.0.
    readVersion(firmware_);
    return true;
}

bool Link::close()
{
    if (!isOpen())
        return false;
    const bool ok = driver_.ops().close(device_) == FT_OK;
    device_ = nullptr;
    return ok;
}

bool Link::clearBuffer()
{
    if (!isOpen())
        return false;
    return driver_.ops().purge(device_, FT_PURGE_RX | FT_PURGE_TX) == FT_OK;
}

} // namespace kov::talvo
