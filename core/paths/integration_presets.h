#pragma once
// The exposure-time presets of the camera, guide and focus windows.
#include <string>
#include <vector>

namespace kov {

// The 38 presets in seconds as list texts; the first, 0.5, with the user's
// decimal separator, the others as whole numbers.
std::vector<std::string> integrationPresets();

} // namespace kov
