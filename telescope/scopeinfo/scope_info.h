#pragma once
// Optics, camera and telescope values of a freshly exposed frame, and the arc
// tangent in degrees that the pixel scale and the field-of-view tools use.
#include "frame/record/ccd_frame.h"

namespace kov {

// arctan(a / b) in degrees, between -90 and 90 (no quadrant); 0 when b is 0.
// An overflow of a / b is reported as error 6.
double AtnDeg(double a, double b);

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
