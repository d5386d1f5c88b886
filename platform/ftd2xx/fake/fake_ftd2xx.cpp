/*
 * Answers the driver calls from a script: a test sets up replies and failures, runs the host code,
 * then inspects the recorded calls. Each driver call fills a Call, lets begin decide its status,
 * carries out the operation if that is FT_OK, and passes the record to finish, so failed calls are
 * recorded too. A write moves the reply scripted for its first byte into the receive queue, which
 * polls and reads take chunk by chunk. Both sides share one unlocked state, so they must not run
 * at the same time.
 */
#include "platform/ftd2xx/fake/fake_ftd2xx.h"

#include "platform/ftd2xx/ftd2xx_abi.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>

namespace kov::ftfake {
namespace {

struct FakeState {
    std::vector<std::string> devices{"TALVO CCD-Kamera", "TALVO Guider-Kamera"};
    // Replies used up one per write, oldest first; they take precedence over the standing reply
    // for the same command.
    std::map<uint8_t, std::deque<Chunks>> oneShot;
    std::map<uint8_t, Chunks> standing;
    // Chunk borders are kept: a poll or a read deals with the front chunk only, and an empty chunk
    // makes one poll report nothing.
    std::deque<Bytes> rx;
    size_t rxOffset = 0; // bytes already taken from rx.front()
    bool unplugged = false;
    // How many more calls of each operation are to fail.
    std::map<Op, int> failures;
    std::vector<Call> calls;
    bool open = false;
    int64_t now = 0;
    int64_t step = kCounterFrequency / 10000;
};

FakeState& st()
{
    static FakeState s;
    return s;
}

// Only its address matters, so the handle has the same value after every open.
int handleTag;
FT_HANDLE theHandle()
{
    return &handleTag;
}

// Records the call and decides its status before the operation runs.
FT_STATUS begin(Call& call, FT_HANDLE h, bool needsDevice = true)
{
    // Unplugged comes first, then a scripted failure, then the handle test. Calls made while
    // unplugged do not use up scripted failures, but a call with a bad handle does.
    FakeState& s = st();
    if (s.unplugged)
        call.status = call.op == Op::OpenEx ? FT_DEVICE_NOT_FOUND : FT_IO_ERROR;
    else if (auto it = s.failures.find(call.op); it != s.failures.end() && it->second > 0) {
        --it->second;
        call.status = FT_IO_ERROR;
    } else if (needsDevice && (!s.open || h != theHandle()))
        call.status = FT_INVALID_HANDLE;
    return call.status;
}

FT_STATUS finish(Call call)
{
    st().calls.push_back(std::move(call));
    return st().calls.back().status;
}

// Copies the chunks, so a standing reply can be sent again.
void append(const Chunks& chunks)
{
    for (const auto& c : chunks)
        st().rx.push_back(c);
}

} // namespace

// Also closes the device and drops scripts, failures and the record; the counter step returns to
// its default.
void reset()
{
    const int64_t now = st().now;
    st() = FakeState{};
    st().now = now; // the counter only ever advances
}

void setDevices(std::vector<std::string> descriptions)
{
    st().devices = std::move(descriptions);
}

void reply(uint8_t command, Chunks chunks)
{
    // Several replies for one command queue up and answer successive writes.
    st().oneShot[command].push_back(std::move(chunks));
}

void replyAlways(uint8_t command, Chunks chunks)
{
    st().standing[command] = std::move(chunks);
}

void queue(Chunks chunks)
{
    append(chunks);
}

void failAll(bool on)
{
    st().unplugged = on;
}

void failNext(Op op, int count)
{
    // Replaces the remaining count rather than adding to it, so 0 cancels failures still due.
    st().failures[op] = count;
}

// Refers to the live record: further driver calls may move its elements, and clearRecord or reset
// empties it. Copy what must last.
const std::vector<Call>& calls()
{
    return st().calls;
}

std::vector<Bytes> writes()
{
    std::vector<Bytes> out;
    for (const Call& c : st().calls)
        if (c.op == Op::Write && c.status == FT_OK)
            out.push_back(c.bytes);
    return out;
}

void clearRecord()
{
    st().calls.clear();
}

bool deviceOpen()
{
    return st().open;
}

// Every reading moves the time on by one step, so a host loop that waits on this counter reaches
// its timeout without real waiting. counterNow looks without moving it.
int64_t counter(void*)
{
    st().now += st().step;
    return st().now;
}

int64_t counterNow()
{
    return st().now;
}

void setCounterStep(int64_t step)
{
    st().step = step;
}

} // namespace kov::ftfake

using namespace kov::ftfake;

extern "C" {

FT_STATUS FT_OpenEx(const void* arg, uint32_t flags, FT_HANDLE* handle)
{
    Call call(Op::OpenEx);
    call.arg = flags;
    // A null description is recorded as empty text, since a string cannot be built from a null
    // pointer.
    call.text = arg ? static_cast<const char*>(arg) : "";
    if (begin(call, nullptr, false) == FT_OK) {
        const auto& devices = st().devices;
        if (flags != FT_OPEN_BY_DESCRIPTION || !handle)
            call.status = FT_INVALID_PARAMETER;
        else if (std::find(devices.begin(), devices.end(), call.text) == devices.end())
            call.status = FT_DEVICE_NOT_FOUND;
        else {
            // An open device is not refused here: a second open succeeds and gives the same
            // handle.
            st().open = true;
            *handle = theHandle();
        }
    }
    return finish(std::move(call));
}

FT_STATUS FT_SetLatencyTimer(FT_HANDLE handle, uint32_t latencyMs)
{
    Call call(Op::SetLatencyTimer);
    call.arg = latencyMs;
    // The status goes into the call, which finish returns. Any latency is accepted and can be
    // checked in the record.
    begin(call, handle);
    return finish(std::move(call));
}

FT_STATUS FT_Purge(FT_HANDLE handle, uint32_t mask)
{
    Call call(Op::Purge);
    call.arg = mask;
    if (begin(call, handle) == FT_OK && (mask & FT_PURGE_RX)) {
        st().rx.clear();
        // The offset belongs to the front chunk and must go with it, or the next chunk would lose
        // its first bytes.
        st().rxOffset = 0;
    }
    return finish(std::move(call));
}

FT_STATUS FT_Close(FT_HANDLE handle)
{
    Call call(Op::Close);
    // A close that fails leaves the device open, as deviceOpen then shows. Replies not yet
    // triggered survive a successful close.
    if (begin(call, handle) == FT_OK) {
        st().open = false;
        st().rx.clear();
        st().rxOffset = 0;
    }
    return finish(std::move(call));
}

FT_STATUS FT_GetStatus(FT_HANDLE handle, uint32_t* rxBytes, uint32_t* txBytes, uint32_t* eventState)
{
    Call call(Op::GetStatus);
    if (begin(call, handle) == FT_OK) {
        uint32_t queued = 0;
        for (const auto& c : st().rx)
            queued += uint32_t(c.size());
        // Counts all chunks, while FT_GetQueueStatus counts the front one. With chunks of 3 and 5
        // bytes and one byte taken, this gives 7 and the other 2.
        if (rxBytes)
            *rxBytes = queued - uint32_t(st().rxOffset);
        if (txBytes)
            *txBytes = 0;
        if (eventState)
            *eventState = 0;
    }
    return finish(std::move(call));
}

FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, uint32_t count, uint32_t* written)
{
    Call call(Op::Write);
    call.arg = count;
    if (buffer && count)
        call.bytes.assign(static_cast<const uint8_t*>(buffer), static_cast<const uint8_t*>(buffer) + count);
    if (begin(call, handle) == FT_OK) {
        if (written)
            *written = count;
        if (count > 0) {
            FakeState& s = st();
            // Only the first byte selects a reply, so several commands in one write get the answer
            // of the first.
            const uint8_t command = call.bytes[0];
            // A used-up list stays in the map, hence the test for empty before falling back to the
            // standing reply.
            if (auto it = s.oneShot.find(command); it != s.oneShot.end() && !it->second.empty()) {
                append(it->second.front());
                it->second.pop_front();
            } else if (auto sit = s.standing.find(command); sit != s.standing.end())
                append(sit->second);
        }
    } else if (written)
        *written = 0;
    return finish(std::move(call));
}

FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, uint32_t* rxBytes)
{
    Call call(Op::GetQueueStatus);
    if (begin(call, handle) == FT_OK) {
        FakeState& s = st();
        uint32_t n = 0;
        if (!s.rx.empty()) {
            if (s.rx.front().empty())
                s.rx.pop_front(); // one poll that finds nothing
            else
                n = uint32_t(s.rx.front().size() - s.rxOffset);
        }
        // This call has no input to record, so arg holds the count it reported.
        call.arg = n;
        if (rxBytes)
            *rxBytes = n;
    }
    return finish(std::move(call));
}

FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, uint32_t count, uint32_t* read)
{
    Call call(Op::Read);
    call.arg = count;
    // Set before begin, so a failing read reports zero bytes too.
    if (read)
        *read = 0;
    if (begin(call, handle) == FT_OK) {
        FakeState& s = st();
        // An empty chunk at the front makes reads return nothing until a poll removes it.
        if (!s.rx.empty() && !s.rx.front().empty() && count > 0) {
            const Bytes& front = s.rx.front();
            // A read stops at the chunk's end: asking for 8 bytes with chunks of 3 and 5 gives 3.
            const size_t n = std::min<size_t>(count, front.size() - s.rxOffset);
            std::memcpy(buffer, front.data() + s.rxOffset, n);
            // Copied before the pop below, which ends the life of front.
            call.bytes.assign(front.begin() + long(s.rxOffset), front.begin() + long(s.rxOffset + n));
            s.rxOffset += n;
            if (s.rxOffset == front.size()) {
                s.rx.pop_front();
                s.rxOffset = 0;
            }
            if (read)
                *read = uint32_t(n);
        }
    }
    return finish(std::move(call));
}

} // extern "C"
