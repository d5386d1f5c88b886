#pragma once
// The platform services the program runs on, held in the program-wide state.
// The entry point installs the real ones (Qt dialogs, system clock, ...); a test
// installs doubles (platform/testing/scoped_services.h). A service nobody
// installed falls back to a safe default: the system clock, the Qt event pump,
// an Escape key that is never pressed, Qt timers, and a UI port that fails
// loudly (no dialog may appear unannounced in a test). The process launcher
// falls back to the real one, except when the environment variable KOV_TEST is
// set: then it refuses, so a test can never start a real program unannounced.
// Tests install RecordingLauncher through ScopedServices.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/ui_port.h"

namespace kov {

class EventPump;
class KeyState;
class ProcessLauncher;
class TimerFactory;
class TimerSeam;

// Physical memory in bytes, as the status bar shows it.
struct MemoryStatus {
    uint64_t totalPhys = 0;
    uint64_t availPhys = 0;
    int memoryLoad = 0; // percent of physical memory in use
};

// Whether another copy of this program (same title, same user) is running; a
// copy holds its claim for as long as the object lives.
class SingleInstance {
public:
    virtual ~SingleInstance() = default;
    virtual bool anotherCopyRuns() = 0;
};

struct Services {
    std::shared_ptr<UiPort> ui;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<EventPump> pump;
    std::shared_ptr<KeyState> keys;
    std::shared_ptr<ProcessLauncher> launcher;
    std::shared_ptr<TimerFactory> timers;
    std::shared_ptr<SingleInstance> instance;
    std::function<MemoryStatus()> memory; // empty: read /proc/meminfo
    std::string programDir;               // empty: KOVALO_HOME, else the executable's folder
    std::string programTitle;             // empty: "Kovex", or "KvGuide" when started as kvguide
};

Services& services();

UiPort& ui();
Clock& clock();
EventPump& eventPump();
KeyState& keyState();
ProcessLauncher& processLauncher();
// A new timer (stopped) from the installed timer factory.
std::unique_ptr<TimerSeam> makeTimer(const std::string& name = {});
// Whether another copy of the program runs (the start-up's second-copy question).
bool anotherCopyRuns();
MemoryStatus memoryStatus();
// The program's directory, without a trailing "/".
std::string programDir();
// "Kovex", or "KvGuide" for the guiding partner; also names settings and trace files.
std::string programTitle();

} // namespace kov
