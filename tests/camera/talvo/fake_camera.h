#pragma once
// A camera scripted on the fake USB driver, and what tests read back from it.
#include "platform/ftd2xx/fake/fake_ftd2xx.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace kov::test {

// A camera with this firmware that answers the version query and
// acknowledges every command that wants it.
inline void scriptFakeCamera(uint8_t firmware)
{
    ftfake::replyAlways(0x43, {{firmware}});
    for (uint8_t command : {0x10, 0x12, 0x14, 0x21, 0x30, 0x34, 0x35, 0x36, 0x37, 0x38})
        ftfake::replyAlways(command, firmware >= 20 ? ftfake::Chunks{{0xAA}} : ftfake::Chunks{});
}

// A 16-bit reply, low byte first.
inline ftfake::Bytes raw16(uint16_t raw)
{
    return {uint8_t(raw & 0xFF), uint8_t(raw >> 8)};
}

// The 16-byte window command.
inline ftfake::Bytes windowBytes(int startLine, int lines, int startPixel, int pixels, int binX, int binY)
{
    return {0x71,         uint8_t(startLine),  uint8_t(startLine >> 8),
            0x72,         uint8_t(lines),      uint8_t(lines >> 8),
            0x73,         uint8_t(startPixel), uint8_t(startPixel >> 8),
            0x74,         uint8_t(pixels),     uint8_t(pixels >> 8),
            0x75,         uint8_t(binX),       0x78,
            uint8_t(binY)};
}

// Fake time in milliseconds.
inline double fakeNowMs()
{
    return double(ftfake::counterNow()) / (ftfake::kCounterFrequency / 1000);
}

// A counter for a library's hook that runs the fake on from an offset, to put
// the library's tick count anywhere (set fakeCounterOffset() first).
inline int64_t& fakeCounterOffset()
{
    static int64_t offset = 0;
    return offset;
}
inline int64_t offsetFakeCounter(void*)
{
    return ftfake::counter(nullptr) + fakeCounterOffset();
}

// The order of the purges and of the written command bytes (as decimal texts).
inline std::vector<std::string> purgesAndCommands()
{
    std::vector<std::string> order;
    for (const auto& c : ftfake::calls()) {
        if (c.op == ftfake::Op::Purge)
            order.push_back("purge");
        else if (c.op == ftfake::Op::Write && !c.bytes.empty())
            order.push_back(std::to_string(c.bytes[0]));
    }
    return order;
}

// Calls of one operation recorded so far.
inline size_t fakeCalls(ftfake::Op op)
{
    size_t n = 0;
    for (const auto& c : ftfake::calls())
        n += c.op == op ? 1 : 0;
    return n;
}

} // namespace kov::test
