/*
 * Serves TelescopeDriver to bus clients, one instance per sender, and registers the same class for
 * creation by ProgID inside the program.
 */
#include "telescope/automation/own_driver_bus.h"

#include <map>
#include <memory>

#include "platform/ascom/bus_telescope.h"
#include "platform/ascom/driver_factory.h"
#include "telescope/automation/telescope_driver.h"

namespace kov {

bus::Interface ownDriverInterface()
{
    // Shared by the three callbacks, which keep the map alive after this function returns.
    auto clients = std::make_shared<std::map<std::string, std::unique_ptr<TelescopeDriver>>>();
    bus::Interface i = ascom::telescopeInterface(
        [clients](const std::string& sender) -> ascom::Telescope& { return *clients->at(sender); });
    // The right side runs first, so a constructor that throws adds no entry for the sender.
    i.create = [clients](const std::string& sender) {
        (*clients)[sender] = std::make_unique<TelescopeDriver>();
    };
    i.release = [clients](const std::string& sender) { clients->erase(sender); };
    return i;
}

void registerOwnDriver()
{
    ascom::registerDriverMaker(ownDriverProgId(), [] { return std::make_shared<TelescopeDriver>(); });
}

} // namespace kov
