#pragma once
// The program's waits. Both keep the windows alive by processing pending
// events; WaitCountdown also counts down in the status bar and the progress
// window and ends early on Escape or on a text in the progress window's stop
// channel. Between their turns they sleep in the event loop until an event
// arrives, the countdown's seconds change or the time is up, so a long
// exposure costs next to no processor time.
#include <cstdint>
#include <string>

namespace kov {

// The stop texts of an exposure.
inline constexpr const char* kExposureAborted = "Belichtung wurde abgebrochen!";
inline constexpr const char* kExposureStopped = "Belichtung wurde beendet!";

// Waits ms milliseconds. True when the time ran out; false when Escape or a
// stop text ended it (raise off). Escape counts when pressed during the wait:
// presses before it are forgotten when it begins. With raise on, the stop ends the wait with
// KovError 1004 whose description is the stop text.
bool WaitCountdown(int32_t ms, bool raise, std::string what);

// Waits ms milliseconds, processing events; always true.
bool WaitTicks(int32_t ms);

} // namespace kov
