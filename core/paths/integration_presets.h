#pragma once
// The exposure-time presets of the camera, guide and focus windows.
#include <string>
#include <vector>

class QWidget;

namespace kov {

// The 38 presets in seconds as list texts; the first, 0.5, with the user's
// decimal separator, the others as whole numbers.
std::vector<std::string> integrationPresets();

// Clears the window's combo box "cboIntegration" and adds the presets in order.
// A window without that box is left alone.
void FillIntegrationCombo(QWidget* window);

} // namespace kov
