#pragma once
// Optics, camera and telescope values of a freshly exposed frame.
#include "core/time/time_text.h" // AtnDeg
#include "frame/record/ccd_frame.h"

namespace kov {

// With HeaderUpdate: EQUINOX 2000, the optic's name and aperture, the camera
// model's name and set-point, the reference pixel at the centre and, with an
// effective focal length above 1 mm, the focal length and the pixel scale in
// arcseconds (3 decimals). Whatever HeaderUpdate is: with a telescope driver
// chosen, HeaderUpdateScope on, the hand box open and the telescope connected,
// its declination, right ascension, site latitude and site longitude. The
// driver reports longitudes east positive; the frame keeps them east negative,
// as the sites dialog and the sidereal time of the picture expect.
// Shows no message: a failure ends it, keeping the fields written so far.
void SetFrameScopeInfo(CCDFrame& frame);

} // namespace kov
