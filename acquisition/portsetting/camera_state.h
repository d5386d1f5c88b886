#pragma once
// State of the camera connection that the device settings dialog reads and
// changes: the firmware version the camera window read at its load, and the
// switch that makes the camera poll skip its work.
#include <cstdint>

#include "platform/program.h"

namespace kov {

struct CameraConnectionState {
    uint8_t Version = 0;         // firmware version byte, 20 = 2.0; 255 in demo mode
    bool NoTalvoControl = false; // not stored: off at each start
};

inline CameraConnectionState& cameraConnectionState()
{
    return program().get<CameraConnectionState>();
}

} // namespace kov
