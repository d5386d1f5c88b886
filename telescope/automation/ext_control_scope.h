#pragma once
// The telescope members of the automation class ExtControl: the shared target
// position (set in degrees, read in hours for the right ascension), the slew
// to it and the sync on it. Failures reach the client; the program asks and
// shows nothing for them.
#include <string>

namespace kov::extcontrol {

double ScopeRA();
// Degrees; kept in range as the hand box keeps it. A value that is no number is refused (error 5).
void setScopeRA(double degrees);
double ScopeDE();
void setScopeDE(double degrees);

// A synchronous slew to the shared target. Raises the failure (2001 "Teleksop
// nicht verbunden!" while no telescope is open).
void ScopeSlew();
// Syncs on the shared target without asking and answers the status text:
// "Synchronisiert auf: ...", or the refusals "Teleksop nicht verbunden!" (also
// while no telescope is open) and "Teleskop unterstützt keine
// Syncronisation!". A failure of the telescope itself is raised.
std::string ScopeSync();

} // namespace kov::extcontrol
