#pragma once
// Processes pending Qt events (all of them, once) inside the program's waits.
#include "platform/event_pump.h"

namespace kov {

class QtEventPump : public EventPump {
public:
    void processEvents() override;
};

} // namespace kov
