// Manual moves: a step by a fraction of the camera field, a timed move in one
// direction, and the emulated move that the hand box's timer drives for
// drivers without the mount's own move commands.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "core/waits/wait.h"
#include "telescope/command/field_move.h"
#include "telescope/command/scope_commands.h"
#include "telescope/command/scope_guard.h"
#include "telescope/command/scope_state.h"

namespace kov {

using namespace scope_detail;

namespace {

std::string lower(const std::string& s)
{
    std::string out = s;
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// A move that did not happen: the text says why. The box form shows it, unless
// the step that failed has shown it already.
ScopeResult<std::string> refused(const std::string& text, ScopeShow show, bool shown = false)
{
    ScopeResult<std::string> r;
    r.ok = false;
    r.error = text;
    r.value = text;
    if (show == ScopeShow::Box && !shown)
        Scope_ShowError(text);
    return r;
}

// The guide-speed path: without an ASCOM telescope there is nothing to move;
// the text gives the time such a move would take. LastDecDir stays as it is,
// since no declination move happened that backlash could refer to.
ScopeResult<std::string> guideSpeedMove(const std::string& sDir, double fraction, ScopeShow show)
{
    const Settings& s = settings();
    const auto field = currentCameraField();
    if (!field)
        return refused(std::string(kScopeNotConnected) + " Move to '" + sDir + "': kein Kameramodell gewählt",
                       show);
    const GuideSpeeds speeds{s.GuidePixPerSecN, s.GuidePixPerSecO, s.GuidePixPerSecS, s.GuidePixPerSecW,
                             s.Backlash};
    const auto move = guideMove(sDir, fraction, *field, speeds, scopeState().LastDecDir);
    if (!move)
        return refused("Move to '" + sDir + "': Nachführgeschwindigkeit 0, keine Bewegung", show);
    return refused(std::string(kScopeNotConnected) + " Move to '" + sDir + "' for  " +
                       Format(move->ms / 1000.0, "0.0") + (move->backlash ? "s (incl. Backlash)" : "s") +
                       " nicht ausgeführt",
                   show);
}

} // namespace

ScopeResult<std::string> Scope_MoveField(const std::string& sDir, double& dFraction, ScopeShow show)
{
    const Settings& s = settings();
    if (dFraction == 0)
        dFraction = moveArtFraction(s.MoveArt);
    if (s.ScopeType != 1)
        return dFraction == 0 ? refused(kScopeNotConnected, show) : guideSpeedMove(sDir, dFraction, show);
    if (!scopeConnected())
        return refused(kScopeNotConnected, show);
    if (dFraction == 0) {
        const double seconds = std::isfinite(s.MoveTime) ? s.MoveTime : 0.0;
        const double ms = std::clamp(RoundEven(seconds * 1000.0), 0.0, 2147483647.0);
        const ScopeStatus moved = Scope_MoveTimed(sDir, static_cast<int32_t>(ms), show);
        if (!moved)
            return refused(moved.error, show, true);
        return {};
    }
    const auto field = currentCameraField();
    if (!field)
        return refused("Kein Kameramodell gewählt: das Bildfeld für die Bewegung ist unbekannt!", show);
    FieldOffset offset;
    const double fraction = dFraction;
    ScopeStatus read = guardedVoid(Show::Box, show, [&] {
        const bool decNeeded = !(sDir == "N" || sDir == "S");
        offset = fieldOffset(sDir, fraction, *field, decNeeded ? obj().Declination() : 0.0);
    });
    if (!read)
        return refused(read.error, show, true);
    bool async = false;
    const ScopeStatus slewed = Scope_SlewRelative(offset.dRA, offset.dDE, async, show);
    if (!slewed)
        return refused(slewed.error, show, true);
    ScopeResult<std::string> r;
    r.value = "Move RA: " + Format(offset.dRA, "0.000") + "° DE: " + Format(offset.dDE, "0.000") + "°";
    return r;
}

ScopeStatus Scope_MoveTimed(const std::string& sDir, int32_t lMs, ScopeShow show)
{
    if (settings().ScopeType != 1) {
        ScopeStatus r;
        r.ok = false;
        r.error = kScopeNotConnected;
        return r;
    }
    return guardedVoid(Show::Box, show, [&] {
        checkConnected();
        auto& s = scopeState();
        const double rate = std::ldexp(1.0, static_cast<int>(settings().Speed) - 1);
        const std::string d = lower(sDir);
        // Once the move runs, the drive turns this way: a guide correction
        // the same way finds its play taken up.
        auto recordDecDir = [&s, &d] {
            if (d == "n" || d == "s")
                s.LastDecDir = decDirLetter(d[0]);
        };
        if (Scope_IsNotLX200()) {
            obj().AbortSlew();
            s.ScopeDEDeg = obj().Declination();
            s.ScopeRAHours = obj().RightAscension();
            if (d == "n")
                s.MoveRateDE = rate * 0.1;
            else if (d == "s")
                s.MoveRateDE = rate * -0.1;
            else if (d == "w")
                s.MoveRateRA = rate * -0.01;
            else if (d == "e")
                s.MoveRateRA = rate * 0.01;
            recordDecDir();
            if (lMs > 0) {
                WaitCountdown(lMs, false, "Positionieren: " + sDir);
                s.MoveRateDE = 0.0;
                s.MoveRateRA = 0.0;
            }
            return;
        }
        Scope_SetRate(0, show);
        obj().CommandBlind("M" + d);
        recordDecDir();
        if (lMs > 0) {
            WaitCountdown(lMs, false, "Positionieren: " + sDir);
            obj().CommandBlind("Q" + d);
            s.ScopeDEDeg = obj().Declination();
            s.ScopeRAHours = obj().RightAscension();
        }
    });
}

ScopeStatus Scope_EmulatedMoveTick(ScopeShow show)
{
    auto& s = scopeState();
    s.ScopeDEDeg += s.MoveRateDE;
    s.ScopeRAHours += s.MoveRateRA;
    Scope_NormalizeRADE();
    if ((s.MoveRateDE == 0.0 && s.MoveRateRA == 0.0) || !Scope_IsNotLX200())
        return {};
    bool async = true;
    ScopeStatus r = Scope_Slew("", "", async, ScopeShow::Quiet);
    if (!r) {
        // One box for the move, not one every tick: the move ends here.
        s.MoveRateDE = 0.0;
        s.MoveRateRA = 0.0;
        if (show == ScopeShow::Box)
            Scope_ShowError(r.error);
    }
    return r;
}

} // namespace kov
