/*
 * Supplies time from either a hook or the monotonic system clock, and derives waits and
 * millisecond ticks from the same count. Both scale by frequency(), so a hook's counts and its
 * frequency must belong together.
 */
#include "camera/talvo/counter.h"

#include <cerrno>
#include <ctime>

namespace kov::talvo {
namespace {

constexpr int64_t kNanos = 1000000000;

int64_t monotonicNanos()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * kNanos + ts.tv_nsec;
}

void sleepUntil(int64_t nanos)
{
    timespec at{};
    at.tv_sec = time_t(nanos / kNanos);
    at.tv_nsec = long(nanos % kNanos);
    // The deadline is absolute, so resuming after a signal does not lengthen the sleep.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

} // namespace

void Counter::setHook(CounterFn counter, int64_t frequency, void* context)
{
    hook_ = counter;
    // The floor keeps the counts per 10 us in wait() at 1 or more.
    hookFrequency_ = frequency >= 100000 ? frequency : 100000;
    context_ = context;
}

int64_t Counter::now() const
{
    return hook_ ? hook_(context_) : monotonicNanos();
}

int64_t Counter::frequency() const
{
    return hook_ ? hookFrequency_ : kNanos;
}

void Counter::wait(uint32_t units) const
{
    const int64_t perUnit = frequency() / 100000;
    const int64_t start = now();
    // units < 2^32 and perUnit < 2^31 for any real counter: the product fits.
    const int64_t target = int64_t(units) * perUnit;
    // One count past the target, because the loop below ends only beyond it. At 1 GHz, 200 units
    // are 2000000 counts, or 2 ms.
    if (!hook_)
        sleepUntil(start + target + 1);
    while (now() - start <= target) {
    }
}

uint32_t Counter::ticks() const
{
    return uint32_t(now() / (frequency() / 1000));
}

} // namespace kov::talvo
