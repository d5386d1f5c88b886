#pragma once
// The driver chooser as the device settings open it, without the window's
// widget header.
#include <string>

#include "platform/ascom/driver_profile.h"

namespace kov::ascom {

// The chooser dialog, preselecting the current ProgID; the chosen ProgID, or "" when cancelled.
std::string chooseTelescope(const std::string& current,
                            const std::string& profilePath = DriverProfile::defaultPath());

} // namespace kov::ascom
