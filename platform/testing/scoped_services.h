#pragma once
// Installs test doubles for every platform service into the current Program
// for its lifetime and restores the previous services afterwards. Create it
// after the test's ScopedProgram. On destruction it verifies that the
// ScriptedUi used every expectation.
//
//   kov::ScopedProgram program;
//   kov::ScopedServices services;
//   services.ui().expectMsgBox(kov::MsgResult::Yes);
#include <memory>
#include <string>

#include "platform/services.h"
#include "platform/testing/fake_clock.h"
#include "platform/testing/fakes.h"
#include "platform/testing/scripted_ui.h"

namespace kov {

class ScopedServices {
public:
    ScopedServices();
    ~ScopedServices();
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

    ScriptedUi& ui() { return *ui_; }
    FakeClock& clock() { return *clock_; }
    FakeEventPump& pump() { return *pump_; }
    FakeKeyState& keys() { return *keys_; }
    RecordingLauncher& launcher() { return *launcher_; }
    FakeTimers& timers() { return *timers_; }
    FakeSingleInstance& instance() { return *instance_; }
    // Memory status reported by memoryStatus() (default: 8 GiB, 4 GiB free).
    void setMemory(const MemoryStatus& m);
    void setProgramDir(const std::string& dir);
    void setProgramTitle(const std::string& title);

private:
    Services previous_;
    std::shared_ptr<ScriptedUi> ui_ = std::make_shared<ScriptedUi>();
    std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
    std::shared_ptr<FakeEventPump> pump_ = std::make_shared<FakeEventPump>();
    std::shared_ptr<FakeKeyState> keys_ = std::make_shared<FakeKeyState>();
    std::shared_ptr<RecordingLauncher> launcher_ = std::make_shared<RecordingLauncher>();
    std::shared_ptr<FakeTimers> timers_ = std::make_shared<FakeTimers>();
    std::shared_ptr<FakeSingleInstance> instance_ = std::make_shared<FakeSingleInstance>();
};

} // namespace kov
