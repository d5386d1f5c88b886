/*
 * Turns a ProgID into a telescope object by trying the sources in a fixed order: registered
 * makers, the built-in simulators, INDI addresses, then a bus service of that name. The makers
 * live in a table held by program(), which registration and creation share, so a maker must be
 * registered before its ProgID is requested.
 */
#include "platform/ascom/driver_factory.h"

#include <map>

#include "platform/ascom/ascom_error.h"
#include "platform/ascom/bus_telescope.h"
#include "platform/ascom/driver_profile.h"
#include "platform/ascom/indi_telescope.h"
#include "platform/ascom/lx200_sim.h"
#include "platform/ascom/sim_telescope.h"
#include "platform/bus/bus_proxy.h"
#include "platform/program.h"

namespace kov::ascom {

namespace {
struct DriverMakers {
    std::map<std::string, DriverMaker> makers;
};
} // namespace

void registerDriverMaker(const std::string& progId, DriverMaker maker)
{
    program().get<DriverMakers>().makers[progId] = std::move(maker);
}

std::shared_ptr<Telescope> createTelescope(const std::string& progId)
{
    auto& makers = program().get<DriverMakers>().makers;
    // Makers come first, so one registered under a simulator's ProgID replaces that simulator.
    if (auto it = makers.find(progId); it != makers.end())
        return it->second();
    if (progId == kSimulatorProgId)
        return std::make_shared<SimTelescope>();
    if (progId == kLx200SimProgId)
        return std::make_shared<Lx200Sim>();
    // A malformed INDI address gives nullopt here and goes on to the bus lookup.
    if (auto indi = parseIndiProgId(progId))
        return std::make_shared<IndiTelescope>(*indi);
    // Another program's telescope class (the partner copy's own driver).
    if (bus::hasOwner(progId))
        return std::make_shared<BusTelescope>(progId);
    throw AscomError(code::CannotCreate, "Der Teleskoptreiber ist nicht installiert: " + progId, progId);
}

} // namespace kov::ascom
