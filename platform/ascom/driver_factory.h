#pragma once
// Creating a telescope driver by its ProgID, as the hand box does: the
// built-in simulators, INDI devices ("indi://host:port/device"), drivers a
// later part of the program adds (the program's own driver class), and the
// telescope class another program serves on the session bus under the ProgID
// (another copy's own driver). An unknown ProgID fails with
// code::CannotCreate, as an uninstalled driver does.
#include <functional>
#include <memory>
#include <string>

#include "platform/ascom/telescope.h"

namespace kov::ascom {

using DriverMaker = std::function<std::shared_ptr<Telescope>()>;

std::shared_ptr<Telescope> createTelescope(const std::string& progId);
// Adds a driver under a ProgID for the running program (replaces an earlier one).
void registerDriverMaker(const std::string& progId, DriverMaker maker);

} // namespace kov::ascom
