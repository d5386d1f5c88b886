// The camera's commands beyond the link itself: test mode, settings memory,
// the queries with a fixed-length reply, the chip size and the chip clear.
#include "camera/talvo/link.h"

#include <algorithm>
#include <cstring>

namespace kov::talvo {

bool Link::testMode(bool on)
{
    const uint8_t bytes[] = {0x21, uint8_t(on ? 0x01 : 0x00)};
    return simpleCommand(bytes, 2);
}

bool Link::setEeprom(uint8_t address, uint8_t value)
{
    // firmware_ holds the version times ten, so 20 stands for 2.0; older cameras are refused
    // before a byte is sent.
    if (!isOpen() || firmware_ < 20)
        return false;
    const uint8_t bytes[] = {0x38, address, value};
    const bool ok = write(bytes, 3);
    // The outcome of this wait is dropped: a true return says that the three bytes were written,
    // not that the camera acknowledged them.
    waitAck();
    return ok;
}

bool Link::getWaitCycle(double& cycles)
{
    if (!isOpen())
        return false;
    ReplyBuffer reply;
    uint32_t got = 0;
    if (!query(0x23, kWait100ms, reply, got) || got != 4)
        return false;
    // Low byte first: a reply of 0x10, 0x27, 0x00, 0x00 gives 10000.
    const uint32_t value =
        uint32_t(reply[0]) | uint32_t(reply[1]) << 8 | uint32_t(reply[2]) << 16 | uint32_t(reply[3]) << 24;
    cycles = double(value);
    return true;
}

bool Link::getVersion(uint8_t& version)
{
    return isOpen() && readVersion(version);
}

bool Link::getSettings(uint8_t* block)
{
    constexpr uint32_t kBlock = 14;
    if (!isOpen() || firmware_ < 20)
        return false;
    ReplyBuffer reply;
    uint32_t got = 0;
    if (!query(0x44, kWait100ms, reply, got))
        return false;
    // A short reply is still copied, so block can be partly overwritten when the call returns
    // false; a longer one is cut to 14 bytes.
    std::memcpy(block, reply.data(), std::min(got, kBlock));
    return got == kBlock;
}

bool Link::setPhysicalChipsize(int16_t width, int16_t height)
{
    if (!isOpen())
        return false;
    // Height goes out before width, each low byte first: 1024 is sent as 0x00, 0x04.
    const auto h = static_cast<uint16_t>(height);
    const auto w = static_cast<uint16_t>(width);
    const uint8_t bytes[] = {0x76, uint8_t(h & 0xFF), uint8_t(h >> 8),
                             0x77, uint8_t(w & 0xFF), uint8_t(w >> 8)};
    const bool ok = write(bytes, sizeof bytes);
    counter_.wait(profile_.chipSizeWait);
    return ok;
}

bool Link::clearChip(uint8_t mode)
{
    if (!isOpen())
        return false;
    // With clearModes set and firmware 2.0 or later, mode 0 sends 0x12 and mode 1 sends 0x10.
    const bool full = !profile_.clearModes || mode == 1 || firmware_ < 20;
    ampOn();
    const uint8_t command = full ? 0x10 : 0x12;
    const bool ok = write(&command, 1);
    waitAck();
    if (profile_.clearSettle)
        counter_.wait(profile_.clearSettle);
    // Runs after a failed write too, so the amplifier command is paired on every path past the
    // open check.
    ampOff();
    return ok;
}

} // namespace kov::talvo
