#include "core/guideset/guide_setting.h"

#include <optional>

#include "core/ini/ini_access.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "platform/error.h"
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
    const std::string file = guideSettingsFile();
    ScopedIniFile guideFile(file);
    // A value that is not a number, or does not fit its field, gives the key's
    // default, and so does a missing key whose write-back fails; the first
    // such error is raised once every field is read: no field keeps a value
    // of an earlier setting, and the caller still reports what went wrong.
    std::optional<KovError> firstError;
    const auto keep = [&](const KovError& e, const std::string& where) {
        if (!firstError)
            firstError = KovError(e.number(), e.description() + where, e.source());
    };
    auto read = [&](const std::string& section, const char* key, const char* defaultValue, bool zeroDefault) {
        try {
            return ReadIni(section, key, defaultValue, true, zeroDefault);
        } catch (const KovError& e) {
            keep(e, {}); // the write error names the file
            return std::string(defaultValue);
        }
    };
    auto number = [&](auto convert, const std::string& section, const char* key, const char* defaultValue,
                      bool zeroDefault) {
        const std::string text = read(section, key, defaultValue, zeroDefault);
        try {
            return convert(text);
        } catch (const KovError& e) {
            keep(e, "\r[" + section + "] " + key + "=" + text + "\r" + file);
            return convert(defaultValue);
        }
    };
    const auto cint = [](std::string_view t) { return CInt(t); };
    const auto csng = [](std::string_view t) { return CSng(t); };
    const auto cdbl = [](std::string_view t) { return CDbl(t); };

    const int16_t n = number(cint, "GuideSetting", "AktivSetting", "1", true);
    const std::string section = "GuideSetting" + Format(int64_t{n}, "00");

    Settings& s = settings();
    s.SettingName = read(section, "SettingName", "Default", true);
    s.Backlash = number(cint, section, "Backlash", "0", false);
    s.GuideKorrFaktor = number(cint, section, "GuideKorrFaktor", "70", true);
    s.GuidePixPerSecN = number(csng, section, "GuidePixPerSecN", "0", false);
    s.GuidePixPerSecO = number(csng, section, "GuidePixPerSecO", "0", false);
    s.GuidePixPerSecS = number(csng, section, "GuidePixPerSecS", "0", false);
    s.GuidePixPerSecW = number(csng, section, "GuidePixPerSecW", "0", false);
    s.GuideTime = number(cint, section, "GuideTime", "200", false);
    s.LeitBrennweite = number(cdbl, section, "LeitBrennweite", "1000", true);
    s.LeitRohrType = read(section, "LeitRohrType", "Unnone", false);
    const bool mirrorEW = read(section, "MirrorEW", "0", false) == "1";
    const bool mirrorNS = read(section, "MirrorNS", "0", false) == "1";
    s.MirrorArt = mirrorArt(mirrorEW, mirrorNS);
    s.PauseAfterMove = number(cint, section, "PauseAfterMove", "1000", false);
    if (firstError)
        throw *firstError;
}

} // namespace kov
