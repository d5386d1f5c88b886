#include "camera/talvo/counter.h"

#include "camera/talvo/talvo.h"

#include <ctime>

namespace kov::talvo {
namespace {

struct CounterHook {
    talvo_counter_fn counter = nullptr;
    int64_t frequency = 0;
    void* context = nullptr;
};

CounterHook& hook()
{
    static CounterHook h;
    return h;
}

} // namespace

int64_t counterNow()
{
    const CounterHook& h = hook();
    if (h.counter)
        return h.counter(h.context);
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t counterFrequency()
{
    const CounterHook& h = hook();
    return h.counter ? h.frequency : 1000000000;
}

void usbWait(uint32_t units)
{
    const int64_t perUnit = counterFrequency() / 100000;
    const int64_t start = counterNow();
    // units < 2^32 and perUnit < 2^31 for any real counter: the product fits.
    const int64_t target = int64_t(units) * perUnit;
    while (counterNow() - start <= target) {
    }
}

} // namespace kov::talvo

extern "C" void talvo_set_counter_hook(talvo_counter_fn counter, int64_t frequency, void* context)
{
    auto& h = kov::talvo::hook();
    h.counter = counter;
    h.frequency = frequency >= 100000 ? frequency : 100000;
    h.context = context;
}
