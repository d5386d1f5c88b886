// Position commands: sync, slews, park, pulse guide and stop, on the shared
// target position.
#include "telescope/command/scope_commands.h"
#include "platform/hours.h"

#include <cmath>

#include "core/entry/error_box.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "frame/time/site_time.h"
#include "platform/services.h"
#include "platform/ui_port.h"
#include "telescope/command/scope_guard.h"
#include "telescope/command/scope_state.h"

namespace kov {

using namespace scope_detail;

void Scope_ShowError(const std::string& sDescription)
{
    ui().msgBox({sDescription, "", MsgButtons::Ok, MsgIcon::None, 1});
}

ScopeResult<std::string> Scope_Sync(bool bNoAsk, ScopeShow show)
{
    bool refused = false;
    auto r = guarded<std::string>(Show::Box, show, [&]() -> std::string {
        auto& s = scopeState();
        refused = true;
        Scope_NormalizeRADE();
        if (!obj().Connected())
            return kScopeNotConnected;
        if (!obj().CanSync())
            return kNoSync;
        const std::string where = "RA: " + s.ScopeUtil.DegreesToDMS(wrapHoursToSeconds(s.ScopeRAHours)) +
                                  "DE: " + s.ScopeUtil.DegreesToDMS(s.ScopeDEDeg);
        if (!bNoAsk && !ui().askYesNo("Wollen sie auf:\r" + where + "\rsynchronisieren?"))
            return "";
        refused = false;
        obj().SyncToCoordinates(s.ScopeRAHours, s.ScopeDEDeg);
        return "Synchronisiert auf: \r" + where;
    });
    // A refusal is the answer's text, not a box; the sync did not happen.
    if (r.ok && refused) {
        r.ok = false;
        r.error = r.value;
    }
    return r;
}

ScopeStatus Scope_Slew(const std::string& sRA, const std::string& sDE, bool& bAsync, ScopeShow show)
{
    ScopeStatus r = guardedVoid(Show::Box, show, [&] {
        auto& s = scopeState();
        checkConnected();
        // Both texts are read before either is stored: a text that is no angle
        // leaves the target as it was and nothing moves.
        const double ra = sRA.empty() ? s.ScopeRAHours : s.ScopeUtil.HMSToHours(sRA);
        const double de = sDE.empty() ? s.ScopeDEDeg : s.ScopeUtil.DMSToDegrees(sDE);
        s.ScopeRAHours = ra;
        s.ScopeDEDeg = de;
        Scope_NormalizeRADE();
        if (!obj().CanSlewAsync())
            bAsync = false;
        if (bAsync) {
            obj().SlewToCoordinatesAsync(s.ScopeRAHours, s.ScopeDEDeg);
            return;
        }
        // A goto that does nothing would look like an arrival; say that the mount cannot do it.
        if (!obj().CanSlew())
            throw KovError(err::ScopeNotConnected, kNoSlew, "Scope_Slew");
        WaitCursor hourglass;
        obj().SlewToCoordinates(s.ScopeRAHours, s.ScopeDEDeg);
    });
    return r;
}

ScopeStatus Scope_SlewRelative(double dRA, double dDE, bool& bAsync, ScopeShow show)
{
    return guardedVoid(Show::Box, show, [&] {
        auto& s = scopeState();
        checkConnected();
        s.ScopeRAHours = dRA + obj().RightAscension();
        s.ScopeDEDeg = dDE + obj().Declination();
        Scope_NormalizeRADE();
        if (!obj().CanSlewAsync())
            bAsync = false;
        if (bAsync) {
            obj().SlewToCoordinatesAsync(s.ScopeRAHours, s.ScopeDEDeg);
        } else if (obj().CanSlew()) {
            WaitCursor hourglass;
            obj().SlewToCoordinates(s.ScopeRAHours, s.ScopeDEDeg);
        } else {
            throw KovError(err::ScopeNotConnected, kNoSlew, "Scope_SlewRelative");
        }
    });
}

ScopeResult<bool> Scope_SlewToTarget(bool bAsync, ScopeShow show)
{
    return guarded<bool>(Show::Box, show, [&] {
        checkConnected();
        if (!obj().CanSlew())
            return false;
        if (bAsync) {
            obj().SlewToTargetAsync();
        } else {
            WaitCursor hourglass;
            obj().SlewToTarget();
        }
        return true;
    });
}

ScopeStatus Scope_Park(bool bShowErrors)
{
    auto& s = scopeState();
    ScopeStatus r;
    try {
        checkConnected();
    } catch (const std::exception& e) {
        r.ok = false;
        r.error = failureText(e, Show::Box);
        if (bShowErrors)
            Scope_ShowError(r.error + "\r\rCommand: SlewToCoordinates\rRA: " + CStrDouble(s.ScopeRAHours) +
                            "\rDE: " + CStrDouble(s.ScopeDEDeg));
        return r;
    }
    // The park position lies on the meridian, at the park altitude above the horizon on the equator side.
    double sidereal = obj().SiderealTime();
    if (sidereal == 0.0)
        sidereal = LocalSiderealTime(clock()).DayFraction * 24.0;
    s.ScopeRAHours = wrapHours(sidereal);
    const double latitude = obj().SiteLatitude();
    double de = (std::fabs(latitude) - 90.0) + settings().AscomParkAlt;
    if (latitude < 0)
        de = -de;
    s.ScopeDEDeg = de;
    // The slew is the whole park: the mount's own park state and the park
    // position stored in it stay the user's, and the next move or goto works.
    obj().SlewToCoordinates(s.ScopeRAHours, s.ScopeDEDeg);
    return r;
}

ScopeStatus Scope_PulseGuide(const std::string& sDir, int32_t lMs, ScopeShow show)
{
    return guardedVoid(Show::Box91, show, [&] {
        if (lMs <= 0)
            return;
        checkConnected();
        if (!obj().CanPulseGuide())
            return;
        const std::string d =
            sDir.size() == 1
                ? std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(sDir[0]))))
                : "";
        ascom::GuideDirections dir;
        if (d == "n")
            dir = ascom::GuideDirections::guideNorth;
        else if (d == "s")
            dir = ascom::GuideDirections::guideSouth;
        else if (d == "e")
            dir = ascom::GuideDirections::guideEast;
        else if (d == "w")
            dir = ascom::GuideDirections::guideWest;
        else
            return;
        obj().PulseGuide(dir, lMs);
    });
}

ScopeStatus Scope_Abort(ScopeShow show)
{
    // The emulated move stops first: a driver whose abort fails must not keep being
    // sent on by the hand box's timer.
    auto& s = scopeState();
    s.MoveRateDE = 0.0;
    s.MoveRateRA = 0.0;
    return guardedVoid(Show::Box91, show, [] {
        checkConnected();
        obj().AbortSlew();
    });
}

bool Scope_IsNotLX200()
{
    try {
        const auto& p = handBox().ScopeObj;
        if (!p || !p->Connected())
            return true;
        const std::string name = p->Name();
        return name.find("LX200") == std::string::npos && name.find("LXP") == std::string::npos;
    } catch (const std::exception& e) {
        // Whatever fails, the driver is not taken for an LX200-type mount.
        traceIgnoredError("Scope_IsNotLX200", e.what());
        return true;
    }
}

void Scope_NormalizeRADE()
{
    auto& s = scopeState();
    if (s.ScopeDEDeg > 90.0)
        s.ScopeDEDeg = 90.0;
    if (s.ScopeDEDeg < -90.0)
        s.ScopeDEDeg = -90.0;
    // On the circle, not one correction of 24 h: a tiny negative rest would
    // become 24.0, which every driver refuses.
    s.ScopeRAHours = wrapHours(s.ScopeRAHours);
}

std::string RaToHMS(double hours)
{
    return ascom::Util::HoursToHMS(wrapHoursToSeconds(hours));
}

std::string HoursToHMSString(double dDeg)
{
    // Rounded to whole seconds first and then split, so that a value just below a
    // full minute reads 01:01:00 and never 01:00:60. The parts carry the sign.
    const double h = dDeg / 15.0;
    const double sign = h < 0 ? -1.0 : 1.0;
    const double total = std::round(std::fabs(h) * 3600.0);
    auto withSign = [sign](double v) { return v == 0.0 ? 0.0 : sign * v; };
    const double hh = withSign(std::floor(total / 3600.0));
    const double mm = withSign(std::floor(std::fmod(total, 3600.0) / 60.0));
    const double ss = withSign(std::fmod(total, 60.0));
    return " " + Format(hh, "00") + ":" + Format(mm, "00") + ":" + Format(ss, "00");
}

} // namespace kov
