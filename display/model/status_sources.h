#pragma once
// What the status report shows of the windows' own state.
#include <cstdint>
#include <string>

#include "platform/program.h"

namespace kov {

// Values of the report whose owners (camera window, display panel, guiding,
// comet tracking) keep them here until they have their own state; they write
// them as they change.
struct StatusReportSources {
    bool Ausschnitt = false; // the camera window's sub-frame mode
    float IntTime = 0;       // exposure time of the next exposure, seconds
    bool DFCheck = false;    // dark frame subtraction on
    std::string DFFile;      // dark frame file
    bool FFCheck = false;    // flat field on
    std::string FFFile;      // flat field file
    bool NoShutterAction = false;
    bool OnlyPreview = false;
    uint8_t Version = 0;      // the camera's firmware version byte
    int32_t DisplayRange = 0; // display range of the active picture
    double DEDriftDegP = 0;   // comet drift, arcseconds per minute
    double PixelDriftX = 0;   // the same on the guide chip, pixels per minute
    double PixelDriftY = 0;
    double RADriftDegP = 0;
    double DEC = 0;        // guide: declination of the guide star, degrees
    int16_t FieldSize = 0; // guide: search field size
    bool MustMove = false; // guide: correct only after a move
};

inline StatusReportSources& statusReportSources()
{
    return program().get<StatusReportSources>();
}

} // namespace kov
