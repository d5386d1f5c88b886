#pragma once
// The program's telescope driver class on the session bus, served as
// "<title>.Telescope": a client's first call creates its instance, so the
// creation's checks (the driver list entry, error 425) apply then, and the
// instance lives until the client leaves the bus.
#include "platform/bus/bus_server.h"

namespace kov {

bus::Interface ownDriverInterface();

// Lets the hand box and the device settings create the class by its ProgID in this program.
void registerOwnDriver();

} // namespace kov
