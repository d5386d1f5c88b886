#pragma once
// Ending the session or stopping the computer after an unattended series
// ([System] ShutdownMode: 0 power off, 1 shut down, 2 log off). The requests
// go to the power control (platform/power); a failure is not reported to the
// user, as the program has already ended its own work by then.
#include <cstdint>
#include <functional>
#include <string>

namespace kov {

// The request flags of the exit call.
inline constexpr int32_t kExitLogoff = 0;
inline constexpr int32_t kExitShutdown = 1;
inline constexpr int32_t kExitForce = 4;
inline constexpr int32_t kExitPowerOff = 8;

// Passes the request the flags name on to the power control; nothing is
// reported, a refusal goes to the trace log.
void ExitWindowsPriv(int32_t flags);
void WinLogoff();   // flags 0
void WinShutdown(); // flags 1
void WinPowerOff(); // flags 12: power off, forced

// What the main window's unload does after a series that asked for it:
// 0 WinPowerOff, 1 WinShutdown, 2 WinLogoff, any other value nothing.
void EndSessionByShutdownMode(int mode);

// The name of the action by ShutdownMode: "Poweroff", "Shutdown", "Logoff", or "".
std::string ShutdownActionName(int mode);

// The 10 s countdown before the program closes for the shut-down, with the
// text action name + " !!! (Abbruch mit ESC)". When it runs out, closeMainWindow
// runs (its unload then ends the session); when Escape or a stop text ends it,
// nothing is closed and nothing shut down. True when it ran out.
bool ShutdownCountdown(int mode, const std::function<void()>& closeMainWindow);

} // namespace kov
