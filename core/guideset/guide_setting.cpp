#include "core/guideset/guide_setting.h"

#include "core/ini/ini_access.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "platform/services.h"

namespace kov {

std::string guideSettingsFile()
{
    return programDir() + "/" + programTitle() + "_guideset.ini";
}

std::string mirrorArt(bool mirrorEW, bool mirrorNS)
{
    if (mirrorEW && mirrorNS)
        return "K";
    if (mirrorEW)
        return "H";
    if (mirrorNS)
        return "V";
    return "";
}

void setAktGuideSetting()
{
    // Reads and write-backs go to the guide-settings file; the guard points
    // IniFile() back at the settings file however this ends.
    ScopedIniFile guideFile(guideSettingsFile());
    auto read = [](const std::string& section, const char* key, const char* defaultValue, bool zeroDefault) {
        return ReadIni(section, key, defaultValue, true, zeroDefault);
    };
    const int16_t n = CInt(read("GuideSetting", "AktivSetting", "1", true));
    const std::string section = "GuideSetting" + Format(int64_t{n}, "00");

    Settings& s = settings();
    s.SettingName = read(section, "SettingName", "Default", true);
    s.Backlash = CInt(read(section, "Backlash", "0", false));
    s.GuideKorrFaktor = CInt(read(section, "GuideKorrFaktor", "70", true));
    s.GuidePixPerSecN = CSng(read(section, "GuidePixPerSecN", "0", false));
    s.GuidePixPerSecO = CSng(read(section, "GuidePixPerSecO", "0", false));
    s.GuidePixPerSecS = CSng(read(section, "GuidePixPerSecS", "0", false));
    s.GuidePixPerSecW = CSng(read(section, "GuidePixPerSecW", "0", false));
    s.GuideTime = CInt(read(section, "GuideTime", "200", false));
    s.LeitBrennweite = CDbl(read(section, "LeitBrennweite", "1000", true));
    s.LeitRohrType = read(section, "LeitRohrType", "Unnone", false);
    const bool mirrorEW = read(section, "MirrorEW", "0", false) == "1";
    const bool mirrorNS = read(section, "MirrorNS", "0", false) == "1";
    s.MirrorArt = mirrorArt(mirrorEW, mirrorNS);
    s.PauseAfterMove = CInt(read(section, "PauseAfterMove", "1000", false));
}

} // namespace kov
