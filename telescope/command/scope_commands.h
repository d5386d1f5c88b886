#pragma once
// The telescope commands every window and automation class uses. Each one
// checks the connection itself, catches its own failures and hands back
// whether it succeeded, with the failure's description. The windows call the
// box form (the default): a failure is also shown in a message box. Runs and
// automation call the quiet form: nothing is shown, the caller reports the
// failure in its own way. LX200 commands go only to the driver named "LX200".
#include <cstdint>
#include <string>

namespace kov {

// Texts of the checks.
inline constexpr const char* kScopeNotConnected = "Teleksop nicht verbunden!";
inline constexpr const char* kLx200NotAllowed = "Das LX200-Command ist nicht erlaubt";
inline constexpr const char* kAscomNotConnected = "Ascom-Teleskop nicht verbunden!";
inline constexpr const char* kNoSync = "Teleskop unterstützt keine Syncronisation!";
inline constexpr const char* kNoSlew = "Teleskop unterstzt keine 'Slow to Coordinates' Funktion!";

// Box: a failure is shown in a message box (the windows). Quiet: only handed back.
enum class ScopeShow { Box, Quiet };

// Whether a command succeeded; when not, why (the text the box form shows).
struct ScopeStatus {
    bool ok = true;
    std::string error;
    int32_t number = 0; // the failure's error number; 0 when it had none
    explicit operator bool() const { return ok; }
};

// A command's value (empty after a failure) with its status.
template <class T> struct ScopeResult : ScopeStatus {
    T value{};
};

// LX200 site, clock and accessory commands.
ScopeResult<std::string> Scope_GetDate(ScopeShow show = ScopeShow::Box);
ScopeResult<std::string> Scope_GetTime(bool bAlt, ScopeShow show = ScopeShow::Box);
ScopeResult<std::string> Scope_GetSiteLatitude(ScopeShow show = ScopeShow::Box);
ScopeResult<std::string> Scope_GetSiteLongitude(ScopeShow show = ScopeShow::Box);
ScopeResult<std::string> Scope_GetSiteName(uint8_t n, ScopeShow show = ScopeShow::Box);
ScopeStatus Scope_SelectSite(uint8_t n, ScopeShow show = ScopeShow::Box);
ScopeResult<std::string> Scope_GetUTCOffset(ScopeShow show = ScopeShow::Box);
ScopeResult<std::string> Scope_SetDate(ScopeShow show = ScopeShow::Box);
ScopeResult<bool> Scope_SetTime(ScopeShow show = ScopeShow::Box);
ScopeResult<bool> Scope_SetUTCOffset(int16_t iHours, ScopeShow show = ScopeShow::Box);
ScopeStatus Scope_ReticleBrightness(const std::string& sLevel, ScopeShow show = ScopeShow::Box);
// Never shows anything: focuser commands fail silently in both forms.
ScopeStatus Scope_Focus(const std::string& sCmd);
ScopeStatus Scope_SetRate(uint8_t bRate, ScopeShow show = ScopeShow::Box);
ScopeResult<std::string> Scope_SetObject(const std::string& sObject, ScopeShow show = ScopeShow::Box);

// Position commands on the shared target ScopeRAHours / ScopeDEDeg.
// Sync answers with a status text, also when it cannot sync (never a box for
// that); ok only when it synced.
ScopeResult<std::string> Scope_Sync(bool bNoAsk, ScopeShow show = ScopeShow::Box);
ScopeStatus Scope_Slew(const std::string& sRA, const std::string& sDE, bool& bAsync,
                       ScopeShow show = ScopeShow::Box);
ScopeStatus Scope_SlewRelative(double dRA, double dDE, bool& bAsync, ScopeShow show = ScopeShow::Box);
// value: whether the driver can slew (the target slew was made).
ScopeResult<bool> Scope_SlewToTarget(bool bAsync, ScopeShow show = ScopeShow::Box);
// Catches only the connection check (shown when bShowErrors, and then not ok);
// a failure of the later driver calls reaches the caller as an exception.
ScopeStatus Scope_Park(bool bShowErrors);
ScopeStatus Scope_PulseGuide(const std::string& sDir, int32_t lMs, ScopeShow show = ScopeShow::Box);
ScopeStatus Scope_Abort(ScopeShow show = ScopeShow::Box);

// Manual moves. A direction "N", "S", "E" or "W" (a button's caption or a
// mosaic step) by a fraction of the camera field, or with dFraction 0 as the
// hand box's move kind asks ([Teleskop] MoveArt; the kind's fraction is
// written back). Value: the move's text ("Move RA: ..." for a relative slew,
// empty for a timed move). Without a connected telescope nothing moves, the
// text says so and the result is not ok; LastDecDir is left alone.
ScopeResult<std::string> Scope_MoveField(const std::string& sDir, double& dFraction,
                                         ScopeShow show = ScopeShow::Box);
// Moves in a direction (any case) for lMs milliseconds, or until stopped when
// lMs <= 0: LX200-type mounts by their own move commands, other drivers by the
// emulated rates the hand box's timer applies. Only for an ASCOM telescope
// ([System] ScopeType 1).
ScopeStatus Scope_MoveTimed(const std::string& sDir, int32_t lMs, ScopeShow show = ScopeShow::Box);
// One tick of the emulated move (the hand box's timer): the target advances
// by the rates; for a driver that is not LX200-type an asynchronous slew
// follows it. The first slew that fails stops the move (rates 0) and is the
// result's failure, shown once in the box form.
ScopeStatus Scope_EmulatedMoveTick(ScopeShow show = ScopeShow::Box);

bool Scope_IsNotLX200();
void Scope_ShowError(const std::string& sDescription);
// The declination clamped to the poles, the right ascension wrapped into [0, 24).
void Scope_NormalizeRADE();
// A right ascension or sidereal time as the windows show it, "HH:MM:SS" on
// the hour circle: never "24:00:00".
std::string RaToHMS(double hours);
// Degrees as a time text: " HH:MM:SS".
std::string HoursToHMSString(double dDeg);

} // namespace kov
