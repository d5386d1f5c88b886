#pragma once
// Stamps a new camera picture with the start of its exposure.
#include "frame/record/ccd_frame.h"

namespace kov {

class Clock;

// From the clock (milliseconds dropped): FileDate and FileTime from the local
// time, DateObs, UT and JD from UTC, STARTIME the local sidereal time (seconds)
// at the frame's Longitude. Other fields are not touched; failures go to the caller.
void SetFrameTimes(CCDFrame& frame, Clock& clock);
void SetFrameTimes(CCDFrame& frame);

} // namespace kov
