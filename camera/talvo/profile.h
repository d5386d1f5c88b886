#pragma once
// What sets one build of the camera protocol apart from another. The protocol
// core (Link) is one source set compiled into every library that talks to the
// camera; each library runs it with its own profile and its own state.
#include <cstdint>

namespace kov::talvo {

// Where the readout's start command 0x14 goes, if anywhere.
enum class ReadoutStart {
    AfterPurge,      // amplifier on, purge, 0x14
    BeforeAmplifier, // purge, 0x14, amplifier on
    None,            // amplifier on, purge; the send command alone starts the readout
};

struct Profile {
    // Waits in units of 10 us.
    uint32_t sensorWait;   // between a temperature or voltage query and its reply
    uint32_t chipSizeWait; // after the physical chip size
    uint32_t windowWait;   // after the window command
    uint32_t clearSettle;  // after the clear's acknowledge, before the amplifier goes off (0: none)
    double voltsPerCount;  // supply voltage per raw count
    bool clearModes;       // true: mode 1 clears with 0x10, other modes with 0x12; false: always 0x10
    bool windowCache;      // send the window command only when the window changed
    bool firstPixelCopy;   // the first pixel of a readout takes the second's value
    ReadoutStart readoutStart;
    bool purgeAfterReadout;
    // The acknowledge wait gives up after this long: an acknowledge can be
    // missed (it arrives together with other bytes) or never come.
    int64_t ackTimeoutMs;
    // A pixel chunk that takes longer than this fails the transfer.
    int64_t chunkTimeoutMs;
    // true: a chunk that arrives after the limit still fails the transfer;
    // false: only a wait that brought nothing fails.
    bool lateChunkFails;
};

constexpr uint32_t kWait1s = 100000;
constexpr uint32_t kWait100ms = 10000;
constexpr uint32_t kWait20ms = 2000;
constexpr uint32_t kWait2ms = 200;

} // namespace kov::talvo
