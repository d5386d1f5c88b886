#pragma once
// A camera scripted on the fake USB driver, and what tests read back from it.
#include "platform/ftd2xx/fake/fake_ftd2xx.h"

#include <initializer_list>

namespace kov::test {

// A camera with this firmware that answers the version query and
// acknowledges every command that wants it.
inline void scriptFakeCamera(uint8_t firmware)
{
    ftfake::replyAlways(0x43, {{firmware}});
    for (uint8_t command : {0x10, 0x12, 0x14, 0x21, 0x30, 0x34, 0x35, 0x36, 0x37, 0x38})
        ftfake::replyAlways(command, firmware >= 20 ? ftfake::Chunks{{0xAA}} : ftfake::Chunks{});
}

// Fake time in milliseconds.
inline double fakeNowMs()
{
    return double(ftfake::counterNow()) / (ftfake::kCounterFrequency / 1000);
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
