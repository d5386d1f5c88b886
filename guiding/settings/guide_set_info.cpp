/*
 * Turns the active settings into the caption and label texts of the guide window, reading them
 * afresh on each call, so the texts do not follow later changes.
 */
#include "guiding/settings/guide_set_info.h"

#include "core/numtext/numtext.h"
#include "core/settings/settings.h"

namespace kov {

namespace {

std::string speed(float v)
{
    // Rounds halves to even before formatting: 2.25 becomes 22.5, then 22, and shows "2.2".
    return Format(RoundEven(v * 10.0) / 10.0, "0.0");
}

} // namespace

std::string guideFormCaption()
{
    return "Nachführung:  " + settings().SettingName;
}

GuideSetInfo guideSetInfo()
{
    const Settings& s = settings();
    GuideSetInfo info;
    info.lblMoveSpeedNSEW = speed(s.GuidePixPerSecN) + "/" + speed(s.GuidePixPerSecS) + "/" +
                            speed(s.GuidePixPerSecO) + "/" + speed(s.GuidePixPerSecW);
    info.lblKorrPerc = CStrSingle(s.GuideKorrFaktor);
    info.lblBacklash = CStr(int64_t{s.Backlash});
    info.lblManSteuerZeit = CStr(int64_t{s.GuideTime});
    info.lblMinMaxControlTime = CStr(int64_t{s.GuideTimeMin}) + "/" + CStr(int64_t{s.GuideTimeMax});
    info.lblName = s.SettingName;
    info.lblPauseAfterMove = CStr(int64_t{s.PauseAfterMove});
    // Any value other than these three letters, an empty one included, shows "O.K.".
    info.lblMirror = s.MirrorArt == "K"   ? "180°"
                     : s.MirrorArt == "H" ? "E<->W"
                     : s.MirrorArt == "V" ? "N<->S"
                                          : "O.K.";
    return info;
}

} // namespace kov
