#pragma once
// Geometric operations on a picture: a border of the fill value, a rotation by
// any angle, a window cut into a new frame, and flips and quarter turns.
#include <cstdint>

#include "frame/record/ccd_frame.h"

namespace kov {

// Flip modes (also the FITS save orientation and the camera models' mirroring).
namespace flipmode {
inline constexpr int32_t Vertical = 0;   // rows reversed: top and bottom swapped
inline constexpr int32_t Horizontal = 1; // columns reversed
inline constexpr int32_t HalfTurn = 2;   // both at once
inline constexpr int32_t TurnLeft = 3;   // quarter turn anticlockwise as displayed, into a new window
inline constexpr int32_t TurnRight = 4;  // quarter turn clockwise as displayed, into a new window
} // namespace flipmode

// Paints a border n pixels wide on all four sides with BorderValue. A border
// wider than the picture shows the error box (the sides written before stay).
void MakeBlackBorder(CCDFrame& frame, int32_t n);

// Turns the whole stacked picture by alpha degrees about its centre, in place;
// pixels whose source lies outside take BorderValue. Angle 0 changes nothing.
void RotatePicture(CCDFrame& frame, double alpha);

// A window of a picture, 1-based and inclusive, in the order x1, x2, y1, y2.
struct SubPicWindow {
    int32_t x1 = 0;
    int32_t x2 = 0;
    int32_t y1 = 0;
    int32_t y2 = 0;
};

// Cuts the window into a new frame: a copy of the header with Modified set; the
// reference pixel and the star centre moved with the window's origin (a centre
// outside the window becomes 0, 0); the statistics recomputed from the cut's own
// pixels, also after an error; no FITS cards, since the source's describe the
// source (they are built from the values when asked for). A
// window past the right edge or past the top of the stacked picture is moved
// back inside; source pixels outside the picture stay 0. A three-plane picture
// is cut at the same place of each plane; a raw colour picture (other plane
// counts) is refused with a message and gives zeros. A frame with PiCount 0 gets
// PiCount 1. The second form leaves the window as it was used in `window`.
CCDFrame getSubPic(CCDFrame& frame, int32_t x1, int32_t x2, int32_t y1, int32_t y2);
CCDFrame getSubPic(CCDFrame& frame, SubPicWindow& window);

// Modes 0 to 2 flip the frame in place (objCCDTempFrame is not touched). Modes 3
// and 4 leave the frame unchanged and hand the turned picture to a new picture
// window (objCCDTempFrame, NewPicFileName, a "NoName" file name, no FITS cards of
// the unturned picture). The places of the extremes and of the star centre move
// with the pixels. Other modes do nothing. False only when an error was reported
// in the error box.
bool CCDFlipOperation(CCDFrame& frame, int32_t mode);

// Flips pixels in place by mode 0, 1 or 2, each colour plane on its own (planes
// of height / planes rows). False (nothing changed) for another mode or a
// height that is not a whole number of planes.
bool flipInPlace(int32_t mode, int32_t width, int32_t height, int32_t planes, float* pixels);

// Turns each plane of a w x (height / planes) picture by a quarter, left (mode 3,
// anticlockwise as displayed) or right (mode 4), into dst of (height / planes) x
// (w * planes). False (nothing written) for another mode, dst == src, or a
// height that is not a whole number of planes.
bool turnQuarter(int32_t mode, int32_t width, int32_t height, int32_t planes, const float* src, float* dst);

} // namespace kov
