#pragma once
// What the device settings dialog needs of windows that are not its own: the
// driver chooser, the program's own driver class and the main window's close.
// The main window sets these when it exists; an empty hook means "no such
// window" (no main window to close) or the default below. The telescope hand
// box is reached through its state (telescope/command/scope_state.h).
#include <functional>
#include <string>

#include "platform/program.h"

namespace kov {

struct PortSettingLinks {
    // The driver chooser: takes the current ProgID, gives the chosen one or ""
    // when cancelled; throws when it cannot be shown. The device settings
    // window puts the chooser window here when it finds the link empty.
    std::function<std::string(const std::string&)> chooseDriver;
    // Creates and releases one object of the program's own driver class, which
    // enters it in the driver list. Empty: by its ProgID, title + ".Telescope".
    std::function<void()> createOwnDriver;
    // Closes the main window (which saves the settings); false when a window refused.
    std::function<bool()> closeMainWindow;
};

inline PortSettingLinks& portSettingLinks()
{
    return program().get<PortSettingLinks>();
}

} // namespace kov
