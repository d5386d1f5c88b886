#pragma once
// The performance counter behind every wait and time measurement of the
// library, replaceable by a test hook (talvo_set_counter_hook).
#include <cstdint>

namespace kov::talvo {

int64_t counterNow();
int64_t counterFrequency();

// Busy wait of units x 10 us: polls the counter without sleeping or giving up
// the processor, as the camera's timing needs.
void usbWait(uint32_t units);

constexpr uint32_t kWait1s = 100000;
constexpr uint32_t kWait100ms = 10000;
constexpr uint32_t kWait20ms = 2000;
constexpr uint32_t kWait2ms = 200;

} // namespace kov::talvo
