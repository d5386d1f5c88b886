#pragma once
// Processing pending window events inside the program's waits. The program
// calls the Qt event loop; tests count the calls and may act on each one.
namespace kov {

class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void processEvents() = 0;
};

} // namespace kov
