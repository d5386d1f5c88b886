#pragma once
// What the guide window shows of the active guide setting: its caption and
// the labels of the setting's values.
#include <string>

namespace kov {

// "Nachführung:  " + SettingName (two blanks after the colon).
std::string guideFormCaption();

struct GuideSetInfo {
    std::string lblMoveSpeedNSEW; // speeds N/S/E/W, one decimal each, "0.0"
    std::string lblKorrPerc;
    std::string lblBacklash;
    std::string lblManSteuerZeit;
    std::string lblMinMaxControlTime; // GuideTimeMin/GuideTimeMax
    std::string lblName;
    std::string lblPauseAfterMove;
    std::string lblMirror; // "180°", "E<->W", "N<->S" or "O.K."
};

// The labels of the active setting in the settings record.
GuideSetInfo guideSetInfo();

} // namespace kov
