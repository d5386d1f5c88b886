#pragma once
// The program's one telescope: the driver object the hand box holds, the
// helper conversions, the shared target position and the emulated move
// rates, reached through scopeState(). The telescope settings themselves
// ([System] ScopeType, AscomScopeName, AscomParkAlt, [Teleskop] Speed, ...)
// are fields of the settings record.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ascom/driver_util.h"
#include "platform/ascom/telescope.h"
#include "platform/program.h"

namespace kov {

struct ScopeState {
    std::shared_ptr<ascom::Telescope> ScopeObj; // empty while the hand box is closed
    ascom::Util ScopeUtil;
    double ScopeRAHours = 0.0; // shared target position, hours
    double ScopeDEDeg = 0.0;   // degrees
    double MoveRateDE = 0.0;   // emulated move, degrees per hand-box tick
    double MoveRateRA = 0.0;   // hours per hand-box tick
    bool ScopeConnected = false;
};

inline ScopeState& scopeState()
{
    return program().get<ScopeState>();
}

} // namespace kov
