#pragma once
// The active named guide setting, read from the guide-settings file
// (<program dir>/<title>_guideset.ini) into the settings record's guide fields
// (SettingName, Backlash, GuideKorrFaktor, GuidePixPerSec*, GuideTime,
// LeitBrennweite, LeitRohrType, MirrorArt, PauseAfterMove).
#include <string>

namespace kov {

// The guide-settings file of this program.
std::string guideSettingsFile();

// Makes the file's active setting the program's one (readGuideSetting, a
// stored mirror flag counts only as "1"); a missing key is written back into
// the guide-settings file. Errors are raised to the caller.
void setAktGuideSetting();

// "K" both mirrored, "H" east-west only, "V" north-south only, "" neither.
std::string mirrorArt(bool mirrorEW, bool mirrorNS);

} // namespace kov
