#pragma once
// The telescope commands every window and automation class uses. Each one
// checks the connection itself, catches its own failures, shows them in a
// message box and returns an empty result; callers see a failure only as an
// empty text or False. LX200 commands go only to the driver named "LX200".
#include <cstdint>
#include <string>

namespace kov {

// Texts of the checks.
inline constexpr const char* kScopeNotConnected = "Teleksop nicht verbunden!";
inline constexpr const char* kLx200NotAllowed = "Das LX200-Command ist nicht erlaubt";
inline constexpr const char* kAscomNotConnected = "Ascom-Teleskop nicht verbunden!";
inline constexpr const char* kNoSync = "Teleskop unterstützt keine Syncronisation!";
inline constexpr const char* kNoSlew = "Teleskop unterstzt keine 'Slow to Coordinates' Funktion!";

// LX200 site, clock and accessory commands.
std::string Scope_GetDate();
std::string Scope_GetTime(bool bAlt);
std::string Scope_GetSiteLatitude();
std::string Scope_GetSiteLongitude();
std::string Scope_GetSiteName(uint8_t n);
void Scope_SelectSite(uint8_t n);
std::string Scope_GetUTCOffset();
std::string Scope_SetDate();
bool Scope_SetTime();
bool Scope_SetUTCOffset(int16_t iHours);
void Scope_ReticleBrightness(const std::string& sLevel);
void Scope_Focus(const std::string& sCmd);
void Scope_SetRate(uint8_t bRate);
std::string Scope_SetObject(const std::string& sObject);

// Position commands on the shared target ScopeRAHours / ScopeDEDeg.
std::string Scope_Sync(bool bNoAsk);
void Scope_Slew(const std::string& sRA, const std::string& sDE, bool& bAsync);
void Scope_SlewRelative(double dRA, double dDE, bool& bAsync);
bool Scope_SlewToTarget(bool bAsync);
// Failures after the connection check reach the caller.
void Scope_Park(bool bShowErrors);
void Scope_PulseGuide(const std::string& sDir, int32_t lMs);
void Scope_Abort();

bool Scope_IsNotLX200();
void Scope_ShowError(const std::string& sDescription);
void Scope_NormalizeRADE();
// Degrees as a time text: " HH:MM:SS".
std::string HoursToHMSString(double dDeg);

} // namespace kov
