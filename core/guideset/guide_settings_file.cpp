#include "core/guideset/guide_settings_file.h"

#include <algorithm>

#include "core/guideset/guide_setting.h"
#include "core/ini/ini_access.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "platform/error.h"
#include "platform/ini/profile.h"

namespace kov {

std::string guideSectionName(int position)
{
    return "GuideSetting" + Format(int64_t{position}, "00");
}

double readGuideReal(std::string_view text)
{
    std::string local(text);
    const char sep = static_cast<char>(decimalChar());
    std::replace_if(
        local.begin(), local.end(), [](char c) { return c == ',' || c == '.'; }, sep);
    return CDbl(local);
}

std::string guideRealText(double value)
{
    return CStrDouble(value);
}

namespace {

std::string read(const std::string& file, const std::string& section, const char* key, const char* def,
                 bool zeroGivesDefault)
{
    // A missing key is written back into IniFile(): point it at this file.
    ScopedIniFile target(file);
    return ReadIni(section, key, def, true, zeroGivesDefault);
}

bool flag(const std::string& text, MirrorFlagRule rule)
{
    return rule == MirrorFlagRule::OnlyOne ? text == "1" : text != "0";
}

} // namespace

GuideSettingsIndex readGuideSettingsIndex(const std::string& file)
{
    GuideSettingsIndex index;
    index.count = std::max<int>(1, CInt(read(file, "GuideSetting", "Count", "1", true)));
    index.active = CInt(read(file, "GuideSetting", "AktivSetting", "1", true));
    if (index.active < 1 || index.active > index.count)
        index.active = 1;
    return index;
}

GuideSetting readGuideSetting(const std::string& file, int position, MirrorFlagRule rule)
{
    const std::string section = guideSectionName(position);
    GuideSetting s;
    s.SettingName = read(file, section, "SettingName", "Default", true);
    s.Backlash = CInt(read(file, section, "Backlash", "0", false));
    // A stored 0 % is a choice of the list and stays 0; only an empty value
    // falls back to the default.
    const std::string factor = read(file, section, "GuideKorrFaktor", "70", false);
    s.GuideKorrFaktor = CInt(readGuideReal(factor.empty() ? "70" : factor));
    s.GuidePixPerSecN = static_cast<float>(readGuideReal(read(file, section, "GuidePixPerSecN", "0", false)));
    s.GuidePixPerSecO = static_cast<float>(readGuideReal(read(file, section, "GuidePixPerSecO", "0", false)));
    s.GuidePixPerSecS = static_cast<float>(readGuideReal(read(file, section, "GuidePixPerSecS", "0", false)));
    s.GuidePixPerSecW = static_cast<float>(readGuideReal(read(file, section, "GuidePixPerSecW", "0", false)));
    s.GuideTime = CInt(read(file, section, "GuideTime", "200", false));
    s.MirrorEW = flag(read(file, section, "MirrorEW", "0", false), rule);
    s.MirrorNS = flag(read(file, section, "MirrorNS", "0", false), rule);
    s.PauseAfterMove = CInt(read(file, section, "PauseAfterMove", "1000", false));
    s.LeitBrennweite = readGuideReal(read(file, section, "LeitBrennweite", "1000", true));
    s.LeitRohrType = read(file, section, "LeitRohrType", "Unnone", false);
    return s;
}

GuideSettingsList readGuideSettings(const std::string& file)
{
    const GuideSettingsIndex index = readGuideSettingsIndex(file);
    GuideSettingsList list;
    list.settings.clear();
    for (int i = 1; i <= index.count; ++i)
        list.settings.push_back(readGuideSetting(file, i, MirrorFlagRule::AnyButZero));
    list.current = static_cast<size_t>(index.active - 1);
    return list;
}

void writeGuideSettings(const std::string& file, const GuideSettingsList& list)
{
    ProfileDocument doc;
    bool ok = doc.set("GuideSetting", "Count", CStr(static_cast<int64_t>(list.settings.size()))) &&
              doc.set("GuideSetting", "AktivSetting", CStr(static_cast<int64_t>(list.current + 1)));
    for (size_t i = 0; ok && i < list.settings.size(); ++i) {
        const GuideSetting& s = list.settings[i];
        const std::string section = guideSectionName(static_cast<int>(i + 1));
        const std::pair<const char*, std::string> keys[] = {
            {"SettingName", s.SettingName},
            {"Backlash", CStr(int64_t{s.Backlash})},
            {"GuideKorrFaktor", guideRealText(s.GuideKorrFaktor)},
            {"GuidePixPerSecN", guideRealText(s.GuidePixPerSecN)},
            {"GuidePixPerSecO", guideRealText(s.GuidePixPerSecO)},
            {"GuidePixPerSecS", guideRealText(s.GuidePixPerSecS)},
            {"GuidePixPerSecW", guideRealText(s.GuidePixPerSecW)},
            {"GuideTime", CStr(int64_t{s.GuideTime})},
            {"MirrorEW", s.MirrorEW ? "1" : "0"},
            {"MirrorNS", s.MirrorNS ? "1" : "0"},
            {"PauseAfterMove", CStr(int64_t{s.PauseAfterMove})},
            {"LeitRohrType", s.LeitRohrType},
            {"LeitBrennweite", guideRealText(s.LeitBrennweite)},
        };
        for (const auto& [key, value] : keys)
            ok = ok && doc.set(section, key, value);
    }
    if (!ok || !writeProfileDocument(file, doc))
        throw KovError(err::IniWriteFailed, iniWriteErrorText(file), "FrmGuideScopeSet.SaveGuideSetting");
}

void applyActiveGuideSetting(const GuideSetting& g)
{
    Settings& s = settings();
    s.SettingName = g.SettingName;
    s.Backlash = g.Backlash;
    s.GuideKorrFaktor = g.GuideKorrFaktor;
    s.GuidePixPerSecN = g.GuidePixPerSecN;
    s.GuidePixPerSecO = g.GuidePixPerSecO;
    s.GuidePixPerSecS = g.GuidePixPerSecS;
    s.GuidePixPerSecW = g.GuidePixPerSecW;
    s.GuideTime = g.GuideTime;
    s.PauseAfterMove = g.PauseAfterMove;
    s.LeitBrennweite = g.LeitBrennweite;
    s.LeitRohrType = g.LeitRohrType;
    s.MirrorArt = mirrorArt(g.MirrorEW, g.MirrorNS);
}

} // namespace kov
