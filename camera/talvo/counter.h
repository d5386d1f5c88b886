#pragma once
// The performance counter behind every wait and time measurement of one
// loaded camera library, replaceable by a test hook, and the millisecond tick
// count derived from it.
#include <cstdint>

namespace kov::talvo {

using CounterFn = int64_t (*)(void* context);

class Counter {
public:
    // counter(context) returns counts, frequency is counts per second (raised to
    // at least 100000). A null counter restores CLOCK_MONOTONIC.
    void setHook(CounterFn counter, int64_t frequency, void* context);

    int64_t now() const;
    int64_t frequency() const;
    bool hooked() const { return hook_ != nullptr; }

    // A fixed wait of units x 10 us: it ends once the counter has advanced by
    // more than that. On the system clock the thread sleeps to the deadline
    // instead of keeping a processor busy; a hooked counter is read until it
    // gets there, so fake time costs no real time.
    void wait(uint32_t units) const;

    // Milliseconds as a 32-bit tick count: it wraps after about 49.7 days, so
    // differences must be taken in unsigned 32-bit arithmetic.
    uint32_t ticks() const;

private:
    CounterFn hook_ = nullptr;
    int64_t hookFrequency_ = 0;
    void* context_ = nullptr;
};

} // namespace kov::talvo
