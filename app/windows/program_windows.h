#pragma once
// How the program opens the windows of its parts: the links each part's
// windows are reached through, and the main window's menu items they hang on.
#include <functional>

namespace kov {

class FrmMain;

// Wires the windows of every part into the program's state, before the main
// window loads. `mainWindow` gives the main window once it exists.
void installProgramWindows(std::function<FrmMain*()> mainWindow);

// Connects the main window's menu items of the other parts (pictures, camera,
// guiding, focusing) and the guide window's controls.
void connectProgramMenus(FrmMain& mainWindow);

} // namespace kov
