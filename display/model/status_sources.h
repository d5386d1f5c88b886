#pragma once
// What the status report shows of the windows' own state.
#include <cstdint>
#include <string>

#include "platform/program.h"

namespace kov {

// Values of the report whose owners (camera window, display panel) keep them
// here until they have their own state; they write them as they change. The
// guide window's values are its own (guideState()).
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
};

inline StatusReportSources& statusReportSources()
{
    return program().get<StatusReportSources>();
}

} // namespace kov
