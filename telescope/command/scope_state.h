#pragma once
// The program's one telescope: the hand box's hold on the driver, the helper
// conversions, the shared target position and the emulated move rates. The
// telescope settings themselves ([System] ScopeType, AscomScopeName,
// AscomParkAlt, [Teleskop] Speed, ...) are fields of the settings record.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ascom/driver_util.h"
#include "platform/ascom/telescope.h"
#include "platform/program.h"

namespace kov {

// The telescope hand box as the rest of the program sees it. The hand box
// owns the driver: it is open while it holds one, and connected while that
// driver reported Connected after the hand box connected it. The main
// window's telescope menu shows `open` as its check mark.
struct HandBoxState {
    bool open = false;
    bool connected = false;
    std::shared_ptr<ascom::Telescope> ScopeObj; // empty while the hand box is closed
};

// Read access for every window and class.
const HandBoxState& handBox();
// The hand box is open and its driver connected: what every telescope step of
// a run, the header values and the popup's telescope items ask first.
bool scopeConnected();
// The one listener of changes: the main window, whose telescope menu check
// mark follows `open`. Empty when no main window exists.
void setHandBoxListener(std::function<void()> listener);
// Closes the open hand box (the device settings do when the telescope
// setting changes); nothing when it is closed.
void unloadTeleskopMini();

// Only the hand box changes its state (and tests that stand in for it).
class HandBoxWriter {
public:
    // Open, without a driver yet; the menu check follows.
    static void open();
    // The driver the hand box created (not yet connected).
    static void setDriver(std::shared_ptr<ascom::Telescope> driver);
    static void setConnected(bool connected);
    // Closed: no driver, not connected; the menu check follows.
    static void close();
    // What unloadTeleskopMini runs while the hand box is open.
    static void setUnload(std::function<void()> unload);
};

struct ScopeState {
    ascom::Util ScopeUtil;
    double ScopeRAHours = 0.0; // shared target position, hours
    double ScopeDEDeg = 0.0;   // degrees
    double MoveRateDE = 0.0;   // emulated move, degrees per hand-box tick
    double MoveRateRA = 0.0;   // hours per hand-box tick
    // The last declination direction of a manual move for backlash, "P"
    // after north, "M" after south (decDirLetter); shared with the guide
    // window's own moves and corrections.
    std::string LastDecDir;
};

// The letter LastDecDir records after a move in dir ('N', 'S', 'E', 'W' in
// either case): "P" after north, "M" after south, "" for east and west.
inline std::string decDirLetter(char dir)
{
    if (dir == 'N' || dir == 'n')
        return "P";
    if (dir == 'S' || dir == 's')
        return "M";
    return "";
}

// A north or south move takes up the backlash unless the last declination
// move went the same way; east and west never do.
inline bool decBacklashDue(char dir, const std::string& lastDecDir)
{
    const std::string letter = decDirLetter(dir);
    return !letter.empty() && lastDecDir != letter;
}

inline ScopeState& scopeState()
{
    return program().get<ScopeState>();
}

} // namespace kov
