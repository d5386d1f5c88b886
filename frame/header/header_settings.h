#pragma once
// The settings and program-wide values that the header code reads: whether the
// header template, astrometry and extended groups are written, the active
// optic, the active camera model and the telescope hand box. The settings model
// and the camera tables fill this record when they load or change (until then
// it holds the defaults below); the header code never reads the INI file itself.
#include <optional>
#include <string>

#include "core/program.h"

namespace kov {

// The camera model AktTyp as the header needs it (CamTable(AktTyp)).
struct HeaderCameraInfo {
    std::string Name;   // model name, written as INSTRUME
    float TempSoll = 0; // cooling set-point in deg C
};

struct HeaderSettings {
    bool HeaderUpdate = false;      // [Header] optics/camera values and the astrometry cards
    bool HeaderUpdateScope = false; // take the telescope's position into new pictures
    bool HeaderAstroart = true;     // [Capture] the extended card group
    int ScopeType = 0;              // 1: a telescope driver is chosen
    std::string OptikName;          // active optic
    float OptikDiameter = 0;        // mm
    float BrennweiteEff = 0;        // effective focal length, mm
    // CamTable(AktTyp); empty when AktTyp names no model in the table.
    std::optional<HeaderCameraInfo> ActiveCamera;
    bool TelescopeMenuChecked = false; // the main window's mnuTeleskop (hand box open)
};

inline HeaderSettings& headerSettings()
{
    return program().get<HeaderSettings>();
}

} // namespace kov
