#pragma once
// Program-wide state of the exposure road: the exposure time of the next
// picture, the dark switch, the guiding partner link, the camera window's poll
// timer, and the readout window last sent to the camera.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "camera/talvo/talvo.h"
#include "core/partner/partner.h"
#include "core/waits/perf_time.h"
#include "platform/program.h"

namespace kov {

class TimerSeam;

struct AcquisitionState {
    float IntTime = 0;        // exposure time of the next picture, seconds
    bool NoShutterAc = false; // dark exposure: the shutter stays closed
    int16_t SerienRest = 0;   // pictures left in a running series, 0 outside one
    // The guide exposure time the partner sent, seconds (raised to at least 4 by an exposure).
    double GClientGuideTime = 0;
    // The partner's automation object while it is connected as guider.
    std::shared_ptr<GuidingPartner> objGuiderPartner;
    // The camera window's camera poll, while the camera window exists.
    TimerSeam* CamTimer1 = nullptr;
    // The camera window's notes (its message list with the time, and the
    // trace whatever the trace mode), while the camera window exists: what the
    // exposure road must not let pass unseen during an unattended series.
    std::function<void(const std::string&)> showCameraNote;
    // The window of the last readout.
    ReadoutParams KafReadout{};
};

inline AcquisitionState& acquisitionState()
{
    return program().get<AcquisitionState>();
}

} // namespace kov
