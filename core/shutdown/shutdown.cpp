/*
 * Turns the mode chosen for the end of a series into a power request. The three Win functions
 * differ in their flags and meet in ExitWindowsPriv, which hands the request to the power control
 * and keeps refusals and exceptions in the trace file.
 */
#include "core/shutdown/shutdown.h"

#include "core/entry/trace.h"
#include "core/waits/wait.h"
#include "platform/power/power.h"

namespace kov {

void ExitWindowsPriv(int32_t flags)
{
    // The privilege Windows asked for first is polkit's business here: logind
    // checks it for the call itself (see the README on allowing it).
    PowerRequest request;
    // Power off is tested first, so it wins when both bits are set. Log-off has the value 0 and no
    // bit to test, so it is what remains: 12 (8 + 4) gives a forced PowerOff, 0 an unforced
    // LogOff.
    if (flags & kExitPowerOff)
        request.action = PowerAction::PowerOff;
    else if (flags & kExitShutdown)
        request.action = PowerAction::ShutDown;
    else
        request.action = PowerAction::LogOff;
    request.force = (flags & kExitForce) != 0;
    try {
        if (!powerControl().request(request))
            writeTraceFile("ExitWindowsPriv: " + toString(request) + " abgelehnt");
    } catch (const std::exception& e) {
        writeTraceFile(std::string("ExitWindowsPriv: ") + e.what());
    }
}

void WinLogoff()
{
    ExitWindowsPriv(kExitLogoff);
}

void WinShutdown()
{
    ExitWindowsPriv(kExitShutdown);
}

void WinPowerOff()
{
    ExitWindowsPriv(kExitPowerOff | kExitForce);
}

void EndSessionByShutdownMode(int mode)
{
    switch (mode) {
    case 0:
        WinPowerOff();
        break;
    case 1:
        WinShutdown();
        break;
    case 2:
        WinLogoff();
        break;
    default:
        break;
    }
}

std::string ShutdownActionName(int mode)
{
    switch (mode) {
    case 0:
        return "Poweroff";
    case 1:
        return "Shutdown";
    case 2:
        return "Logoff";
    default:
        return {};
    }
}

bool ShutdownCountdown(int mode, const std::function<void()>& closeMainWindow)
{
    if (!WaitCountdown(10000, false, ShutdownActionName(mode) + " !!! (Abbruch mit ESC)"))
        return false;
    // An empty callback is allowed; the result still tells that the time ran out.
    if (closeMainWindow)
        closeMainWindow();
    return true;
}

} // namespace kov
