#pragma once
// Program-wide state the camera window keeps for the other windows: the
// picture size of the current binning, the stored sub-frame corners and focus
// centre, the correction switches, the exposure counter and the self-timer.
#include <cstdint>
#include <string>

#include "platform/program.h"

namespace kov {

struct CamWindowState {
    int16_t AktMaxX = 0; // picture size of the current binning (binned pixels)
    int16_t AktMaxY = 0;
    int16_t FocusX = 0; // focus centre; 0 = not set
    int16_t FocusY = 0;
    int16_t GuideX = 0; // guide centre; always set together with FocusX/FocusY
    int16_t GuideY = 0;
    int16_t AusschnittX1 = 0; // stored sub-frame corners; 0 = not set
    int16_t AusschnittX2 = 0;
    int16_t AusschnittY1 = 0;
    int16_t AusschnittY2 = 0;
    bool Ausschnitt = false;      // the exposure covers only the sub-frame
    bool DFCheck = false;         // dark subtraction on
    bool FFCheck = false;         // flat correction on
    std::string DFFile;           // dark frame file (the "Korrektur" tab's path)
    std::string FFFile;           // flat field file (the "Korrektur" tab's path)
    int32_t ExpCounter = 0;       // main-camera exposures
    bool SerieLaeuft = false;     // a series or repeat run is active
    bool ExposureRunning = false; // an exposure of the camera window is under way
    bool OnlyPreview = false;     // the running series writes no files (combining kinds, preview, repeat)
};

inline CamWindowState& camWindowState()
{
    return program().get<CamWindowState>();
}

// Marks an exposure of the camera window as running for a scope, so a start
// arriving during its waits is refused.
class ExposureRunningScope {
public:
    ExposureRunningScope() { camWindowState().ExposureRunning = true; }
    ~ExposureRunningScope() { camWindowState().ExposureRunning = false; }
    ExposureRunningScope(const ExposureRunningScope&) = delete;
    ExposureRunningScope& operator=(const ExposureRunningScope&) = delete;
};

} // namespace kov
