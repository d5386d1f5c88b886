#pragma once
// The active named guide setting, read from the guide-settings file
// (<program dir>/<title>_guideset.ini) into the settings record's guide fields
// (SettingName, Backlash, GuideKorrFaktor, GuidePixPerSec*, GuideTime,
// LeitBrennweite, LeitRohrType, MirrorArt, PauseAfterMove).
#include <string>

namespace kov {

// The guide-settings file of this program.
std::string guideSettingsFile();

// Reads [GuideSetting] "AktivSetting" n and the keys of section
// "GuideSetting" + n (at least two digits); a missing key is written back into
// the guide-settings file. The settings file stays IniFile() for every other
// access, also when this ends with an error, which it raises to its caller.
void setAktGuideSetting();

// "K" both mirrored, "H" east-west only, "V" north-south only, "" neither.
std::string mirrorArt(bool mirrorEW, bool mirrorNS);

} // namespace kov
