#pragma once
// One picture from the camera into a frame: ReadoutPicture builds the frame
// from the header template and never raises (a failure comes back as a frame
// marked invalid with the error number); KafAufnahme is its exposure and
// readout sequence, which raises 1004 on a stop and lets every other error
// through.
#include <cstdint>
#include <string>

#include "camera/talvo/talvo.h"
#include "frame/record/ccd_frame.h"

namespace kov {

struct BinningInfo;
struct KameraInfo;

// The window of a frame in the camera's terms. The origin counts from 0 in
// binned pixels in the orientation of the finished picture; a mirrored model
// reads the window counted from the other edge.
ReadoutParams makeReadoutParams(const BinningInfo& bin, const KameraInfo& cam, int16_t iX0, int16_t iY0,
                                int32_t width, int32_t height);

// The simulated picture of demo mode into the frame's (already sized) pixels:
// the demo picture binned binX x binY from its first pixel, or, without a demo
// picture, a grid whose lines brighten with y. A demo picture smaller than the
// binned window raises error 9.
void fillDemoPicture(CCDFrame& frame, const CCDFrame& demo, int binX, int binY);

// Seconds since local midnight by the program's clock.
double secondsSinceMidnight();

// The exposure and readout sequence (see readout.cpp).
void KafAufnahme(CCDFrame& frame, int16_t iX0, int16_t iY0, bool bFullClear);

// One picture of the window X1, Y1 - X2, Y2 (1-based, inclusive, binned; a start
// of 0 counts as 1).
CCDFrame ReadoutPicture(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2, bool bFullClear, bool bNoPixKorr);

// The exposer's link to its guider ends, at the guider's asking or because it
// has gone: the partner is released, the role leaves the caption, and the
// note goes to the camera window's notes and the trace at once.
void endGuiderLink(const std::string& note);

// Makes sure the camera library can be used. When it cannot, the reason is
// shown once (module error box of the procedure) and demo mode is switched on;
// returns whether the library is there.
bool CameraLibraryOrDemo(const std::string& procedure);

} // namespace kov
