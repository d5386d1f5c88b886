#pragma once
// The program's one telescope: the driver object the hand box holds, the
// helper conversions, the shared target position and the emulated move
// rates, reached through scopeState(). The settings the telescope commands
// read are in ScopeSettings until the settings model fills them.
#include <cstdint>
#include <memory>
#include <string>

#include "core/program.h"
#include "platform/ascom/driver_util.h"
#include "platform/ascom/telescope.h"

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

// [System] ScopeType, AscomScopeName, AscomParkAlt and [Teleskop] Speed, MoveArt, MoveTime.
struct ScopeSettings {
    int32_t ScopeType = 0; // 0 no telescope, 1 a telescope driver
    std::string AscomScopeName;
    float AscomParkAlt = 10.0f; // degrees
    uint8_t Speed = 2;          // 1 Guide, 2 Center, 3 Find, 4 Slew
    uint8_t MoveArt = 0;
    float MoveTime = 4.0f;
};

inline ScopeState& scopeState()
{
    return program().get<ScopeState>();
}
inline ScopeSettings& scopeSettings()
{
    return program().get<ScopeSettings>();
}

} // namespace kov
