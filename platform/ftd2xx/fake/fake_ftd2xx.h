#pragma once
// A scripted fake of the USB driver layer for protocol tests, built as
// libtalvo_fake.so (the eight FT_ operations) with this control API. A test
// links the library, scripts the camera's replies per command byte, points
// TALVO_FTD2XX at the library, and reads back every call that was made.
//
// Replies are lists of chunks: each chunk is what one queue-status call
// reports and the reads take; an empty chunk is one poll that finds nothing.
// A purge of the receive buffer drops what is still queued.
#include <cstdint>
#include <string>
#include <vector>

namespace kov::ftfake {

enum class Op { OpenEx, SetLatencyTimer, Purge, Close, GetStatus, Write, GetQueueStatus, Read };

struct Call {
    explicit Call(Op o) : op(o) {}
    Op op;
    uint32_t status = 0;        // what the fake returned
    uint32_t arg = 0;           // flag, latency, mask, or count asked for
    std::string text;           // OpenEx: the description
    std::vector<uint8_t> bytes; // Write: bytes written; Read: bytes returned
};

using Bytes = std::vector<uint8_t>;
using Chunks = std::vector<Bytes>;

// Forget everything: no replies, no record, no failures, no open device; the
// main and the guide camera are plugged in.
void reset();
// The descriptions that FT_OpenEx finds.
void setDevices(std::vector<std::string> descriptions);
// A reply to the next write that begins with `command` (first in, first out).
void reply(uint8_t command, Chunks chunks);
// The reply to every write beginning with `command` that has no one-shot reply queued.
void replyAlways(uint8_t command, Chunks chunks);
// Queue chunks now, as if the camera sent them unasked.
void queue(Chunks chunks);
// Unplug (true): every call fails from now on, FT_OpenEx with FT_DEVICE_NOT_FOUND.
void failAll(bool on);
// The next `count` calls of this operation fail with FT_IO_ERROR.
void failNext(Op op, int count = 1);

const std::vector<Call>& calls();
// The bytes of every successful write, in order.
std::vector<Bytes> writes();
// Forget the record so far (scripts and failures stay).
void clearRecord();
bool deviceOpen();

// A fake performance counter for talvo_set_counter_hook: every read advances
// it by `step` counts (default 100 us).
constexpr int64_t kCounterFrequency = 10'000'000;
int64_t counter(void* context);
int64_t counterNow();
void setCounterStep(int64_t step);

} // namespace kov::ftfake
