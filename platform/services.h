#pragma once
// The platform services the program runs on, held in the program-wide state.
// The entry point installs the real ones (Qt dialogs, system clock, ...); a test
// installs doubles. A service nobody installed falls back to a safe default:
// the system clock, and a UI port that fails loudly (no dialog may appear
// unannounced in a test).
#include <memory>

#include "platform/clock.h"
#include "platform/ui_port.h"

namespace kov {

class EventPump;
class KeyState;
class ProcessLauncher;

struct Services {
    std::shared_ptr<UiPort> ui;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<EventPump> pump;
    std::shared_ptr<KeyState> keys;
    std::shared_ptr<ProcessLauncher> launcher;
};

Services& services();

UiPort& ui();
Clock& clock();
EventPump& eventPump();
KeyState& keyState();
ProcessLauncher& processLauncher();

}  // namespace kov
