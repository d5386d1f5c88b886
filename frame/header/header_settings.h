#pragma once
// Values the header code reads that have no home in the settings record: the
// active camera model's name and cooling set-point (the camera table's entry of
// the current model) and whether the main window's telescope menu item is
// checked (the hand box is open). The camera tables and the main window keep
// this record current; until they do it holds "no camera" and "unchecked".
// Everything else comes from the settings record (core/settings/settings.h):
// HeaderUpdate, HeaderUpdateScope, HeaderAstroart, ScopeType, OptikName,
// OptikDiameter and BrennweiteEff.
#include <optional>
#include <string>

#include "core/program.h"

namespace kov {

// The current camera model as the header needs it.
struct HeaderCameraInfo {
    std::string Name;   // written as INSTRUME
    float TempSoll = 0; // cooling set-point in deg C
};

struct HeaderContext {
    // The current camera model; empty when the current model number is not in the table.
    std::optional<HeaderCameraInfo> ActiveCamera;
    bool TelescopeMenuChecked = false; // mnuTeleskop
};

inline HeaderContext& headerContext()
{
    return program().get<HeaderContext>();
}

} // namespace kov
