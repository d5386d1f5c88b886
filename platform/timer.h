#pragma once
// A window timer as the windows use it: it ticks every interval milliseconds
// while it is enabled; an interval of 0 means stopped. Changing the interval or
// enabling it starts the count anew. The program runs a QTimer behind it
// (platform/system/qt_timer.h); tests fire FakeTimer on demand.
#include <functional>
#include <memory>
#include <string>

namespace kov {

class TimerSeam {
public:
    virtual ~TimerSeam() = default;
    void setInterval(int ms);
    int interval() const { return interval_; }
    void setEnabled(bool on);
    bool enabled() const { return enabled_; }
    // Ticking: enabled and an interval above 0.
    bool running() const { return enabled_ && interval_ > 0; }
    void setHandler(std::function<void()> handler) { handler_ = std::move(handler); }

protected:
    // Start or stop the underlying timer after a change of interval or enabled state.
    virtual void update() = 0;
    // Runs the handler (called by the underlying timer).
    void tick();

private:
    int interval_ = 0;
    bool enabled_ = true;
    std::function<void()> handler_;
};

class TimerFactory {
public:
    virtual ~TimerFactory() = default;
    // A timer with interval 0 (stopped); the name helps tests find it.
    virtual std::unique_ptr<TimerSeam> create(const std::string& name) = 0;
};

} // namespace kov
