#pragma once
// Processing window events inside the program's waits. The program runs the Qt
// event loop; tests count the calls and may act on each one.
namespace kov {

class EventPump {
public:
    virtual ~EventPump() = default;
    // Processes the events pending now and returns.
    virtual void processEvents() = 0;
    // Processes the pending events; when there are none, gives up the processor
    // until one arrives (a key, a click, an automation call, a partner's message,
    // a timer) or ms milliseconds pass, and processes what came. One such turn:
    // the caller looks at its stop conditions and the clock and asks again.
    virtual void waitForEvents(int ms) = 0;
};

} // namespace kov
