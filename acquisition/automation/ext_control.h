#pragma once
// The automation class ExtControl: outside programs move the telescope,
// take, stop, cancel and save camera-window exposures, and link the program
// with its guiding partner. The class keeps no state of its own; every
// client works on the program-wide state. The telescope members live with
// the telescope (telescope/automation/ext_control_scope.h), the stop
// members with the progress window (acquisition/progress/progress_logic.h).
#include <cstdint>
#include <string>

#include "platform/bus/bus_server.h"
#include "platform/program.h"

namespace kov {

namespace extcontrol {

// One camera-window preview of sTime seconds (held to 0.5 to 9999 and written
// back), then SavePic of the name (none: nothing is saved). 0, or -1 when
// anything failed: a time that is no number, an exposure already running, an
// exposure that gave no picture (aborted, failed), or a save that failed.
int32_t StartExp(float& sTime, std::string* sFileName);
// Saves the camera window's picture; ".fit" is appended (also in the
// caller's name) unless the name ends in ".fit", ".fts" or ".fits". An empty
// name saves nothing. A failed save is raised.
int32_t SavePic(std::string& sFileName);

// What the exposer notes when its guider unlinks, and when the guider ends
// or dies without unlinking.
inline constexpr const char* kGuiderUnlinkedNote = "Der Nachführpartner hat die Verbindung getrennt.";
inline constexpr const char* kGuiderGoneNote =
    "Der Nachführpartner wurde beendet, die Verbindung ist getrennt.";

// Links the guiding partner (this program becomes the exposer) or unlinks it.
// True only when the partner's object was created. Unlinking, and a guider
// that ends without unlinking, is noted at once (endGuiderLink).
bool GClientConnect(bool on);
bool GClientBreak();
void setGClientBreak(bool on);
// Times as the automation currency: a count of 1/10000 s.
int64_t GClientGuideTime();
void setGClientGuideTime(int64_t tenThousandths);
int64_t GClientBreakTime();
void setGClientBreakTime(int64_t tenThousandths);

} // namespace extcontrol

// The members of ExtControl as the session bus serves them.
bus::Interface extControlInterface();

} // namespace kov
