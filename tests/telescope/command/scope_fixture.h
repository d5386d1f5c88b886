#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "platform/ascom/lx200_sim.h"
#include "platform/ascom/sim_telescope.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "telescope/command/scope_commands.h"
#include "telescope/command/scope_state.h"

namespace kov::test {

// A fresh program with test services and a connected simulated telescope in the hand box's place.
class ScopeTest : public ::testing::Test {
protected:
    ScopedProgram program;
    ScopedServices services;

    template <class T = ascom::SimTelescope, class... Args> std::shared_ptr<T> open(Args&&... args)
    {
        auto t = std::make_shared<T>(std::forward<Args>(args)...);
        t->setConnected(true);
        t->clearLog();
        HandBoxWriter::open();
        HandBoxWriter::setDriver(t);
        HandBoxWriter::setConnected(true);
        return t;
    }
    static ascom::SimOptions named(const std::string& name)
    {
        ascom::SimOptions o;
        o.name = name;
        return o;
    }
    // The driver members called, without the queries every command makes first.
    static std::vector<std::string> actions(const ascom::SimTelescope& t)
    {
        std::vector<std::string> out;
        for (const auto& e : t.log())
            if (e != "Connected" && e.rfind("Can", 0) != 0)
                out.push_back(e);
        return out;
    }
    std::vector<std::string> messages() { return services.ui().messages(); }
};

} // namespace kov::test
