#pragma once
// The restart after an accepted change of the camera model: the new model is
// used only from the next start.
#include <string>
#include <vector>

namespace kov {

// This run's arguments for the next start: the same, without a camera model
// switch "/Knn", which would override the model just chosen.
std::vector<std::string> restartArguments(const std::vector<std::string>& arguments);

// The program file to start again: the running program's folder with the name
// it was started by (so a copy started as the guiding partner stays one).
std::string restartProgram();

// Closes the main window through its hook (which saves the settings with the
// new model) and, when it closed, gives up this copy's single-instance claim
// and starts the program again through the process launcher with an argument
// vector. False when the main window refused to close, there is none, or the
// start failed.
bool restartAfterModelChange();

} // namespace kov
