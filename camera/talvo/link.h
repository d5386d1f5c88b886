#pragma once
// The link to the one camera this loaded library serves: its process-wide
// state and the primitives every command is built from.
#include <array>
#include <cstdint>

#include "platform/ftd2xx/ftd2xx_abi.h"

namespace kov::talvo {

struct WindowCache {
    uint8_t binX = 0, binY = 0;
    int32_t startPixel = 0, numPixels = 0, startLine = 0, numLines = 0;
    bool operator==(const WindowCache&) const = default;
};

struct LinkState {
    bool open = false;
    FT_HANDLE device = nullptr;
    uint8_t firmware = 0; // 20 means 2.0
    WindowCache window;
    double integral = 0.0; // the cooler regulator's integral term
};

LinkState& link();
bool deviceOpen();

constexpr uint32_t kReplyBuffer = 256;
using ReplyBuffer = std::array<uint8_t, kReplyBuffer>;

// The acknowledge wait gives up after this long; it can be missed (an
// acknowledge that arrives together with other bytes) or never come.
constexpr int64_t kAckTimeoutMs = 2000;

// Device status, then the write; true only when all bytes went out.
bool usbWrite(const uint8_t* bytes, uint32_t count);
// Takes what is queued, up to capacity; a failed read is tried once more.
bool usbRead(uint32_t& got, uint8_t* buffer, uint32_t capacity);
// Polls for a reply of exactly one 0xAA byte; false on a failed read or time-out.
bool usbWaitAck();
// The pause after a simple command: 2 ms before firmware 2.0, the acknowledge from 2.0 on.
void postCommandPause();
// Write, pause, return the write's result; nothing without an open device.
uint8_t simpleCommand(const uint8_t* bytes, uint32_t count);
// Write the command byte, wait, read the reply, wait 2 ms; false when the read failed.
bool query(uint8_t command, uint32_t waitUnits, ReplyBuffer& reply, uint32_t& got);

} // namespace kov::talvo
