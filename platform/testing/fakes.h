#pragma once
// Small doubles of the platform services: event pump, Escape key, process
// launcher, timers and the single-instance check.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/event_pump.h"
#include "platform/key_state.h"
#include "platform/process_launcher.h"
#include "platform/services.h"
#include "platform/timer.h"

namespace kov {

struct WaitBoundExceeded : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Counts the calls and runs an optional hook on each (e.g. a click during a wait).
// A blocking turn (waitForEvents) sleeps on the program's clock (the test's
// FakeClock), then "events arrive": the hook runs. By default a turn lasts at
// most kEventStepMs, so that what a test does in its hooks is seen within a few
// milliseconds of test time, as a real event would be; with setEventStepMs(0)
// no event comes unasked and every turn sleeps as long as the wait asked.
class FakeEventPump : public EventPump {
public:
    static constexpr int kEventStepMs = 5;

    void processEvents() override;
    void waitForEvents(int ms) override;
    // Every call, blocking or not.
    int calls() const { return calls_; }
    // The blocking turns only.
    int waits() const { return waits_; }
    void onProcessEvents(std::function<void()> hook) { hook_ = std::move(hook); }
    void setEventStepMs(int ms) { stepMs_ = ms; }
    // A bound on the test time all blocking turns together may sleep (0: none).
    // The turn that would pass it throws WaitBoundExceeded instead: a wait that
    // never ends fails the test at once rather than hanging it.
    void setWaitBoundMs(int64_t ms) { boundMs_ = ms; }

private:
    int calls_ = 0;
    int waits_ = 0;
    int stepMs_ = kEventStepMs;
    int64_t boundMs_ = 0;
    int64_t sleptMs_ = 0;
    std::function<void()> hook_;
};

class FakeKeyState : public KeyState {
public:
    bool escapePressed() override;
    // As the program's key state: presses and a held key from before are forgotten.
    void forgetPresses() override;
    // A press between two queries: the next query sees it once.
    void pressEscape() { pressedSinceQuery_ = true; }
    // A press right after the next wait begins (the wait forgets earlier ones).
    void pressEscapeInNextWait() { pressInNextWait_ = true; }
    // Holds the key down (every query sees it) or lets it go.
    void setEscapeDown(bool down) { down_ = down; }
    int queries() const { return queries_; }

private:
    bool down_ = false;
    bool pressedSinceQuery_ = false;
    bool pressInNextWait_ = false;
    int queries_ = 0;
};

// Records every start instead of starting anything.
class RecordingLauncher : public ProcessLauncher {
public:
    struct Launch {
        std::string program;
        std::vector<std::string> arguments;
    };
    bool start(const std::string& program, const std::vector<std::string>& arguments) override;
    const std::vector<Launch>& launches() const { return launches_; }
    // What start reports (true by default): false plays a program that cannot be started.
    void setResult(bool ok) { result_ = ok; }

private:
    std::vector<Launch> launches_;
    bool result_ = true;
};

// A timer that ticks only when the test fires it.
class FakeTimer : public TimerSeam {
public:
    FakeTimer(std::string name, std::shared_ptr<std::vector<FakeTimer*>> registry);
    ~FakeTimer() override;
    const std::string& name() const { return name_; }
    // Runs the handler when the timer is running; returns whether it did.
    bool fire();

protected:
    void update() override {}

private:
    std::string name_;
    std::shared_ptr<std::vector<FakeTimer*>> registry_;
};

class FakeTimers : public TimerFactory {
public:
    std::unique_ptr<TimerSeam> create(const std::string& name) override;
    // The timers alive now, in order of creation.
    const std::vector<FakeTimer*>& timers() const { return *live_; }
    // The first live timer of that name, or null.
    FakeTimer* find(const std::string& name) const;
    // Fires every running timer once; returns how many fired.
    int fireAll();

private:
    std::shared_ptr<std::vector<FakeTimer*>> live_ = std::make_shared<std::vector<FakeTimer*>>();
};

class FakeSingleInstance : public SingleInstance {
public:
    explicit FakeSingleInstance(bool anotherRuns = false) : another_(anotherRuns) {}
    bool anotherCopyRuns() override { return another_; }
    void setAnotherCopyRuns(bool on) { another_ = on; }

private:
    bool another_;
};

} // namespace kov
