#pragma once
// Processes Qt events inside the program's waits: the pending ones once, or a
// blocking turn that sleeps in the event loop until an event or a timer wakes it.
#include "platform/event_pump.h"

namespace kov {

class QtEventPump : public EventPump {
public:
    void processEvents() override;
    void waitForEvents(int ms) override;
};

} // namespace kov
