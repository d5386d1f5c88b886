/*
 * Keeps size, pixel array and marker in step: a producer resizes, fills the pixels, then calls
 * markValid.
 */
#include "frame/record/ccd_frame.h"

namespace kov {

void CCDFrame::resizePicture(int32_t w, int32_t h)
{
    Width = w > 0 ? w : 0;
    Height = h > 0 ? h : 0;
    Pixels.allocate(Width, Height);
}

void CCDFrame::resizePictureForOverwrite(int32_t w, int32_t h)
{
    Width = w > 0 ? w : 0;
    Height = h > 0 ? h : 0;
    Pixels.allocateForOverwrite(Width, Height);
}

bool CCDFrame::markValid()
{
    if (!sizeMatchesPixels()) {
        ValidMarker = {0, 0};
        return false;
    }
    ValidMarker = {FrameMarkerA, FrameMarkerB};
    return true;
}

void CCDFrame::markFailed(int32_t errorNumber)
{
    Width = 0;
    Height = 0;
    Pixels.allocate(1, 1);
    // A 1 x 1 array never matches size 0 x 0, so holdsPicture() is false whatever the error
    // number.
    ValidMarker[0] = errorNumber;
}

} // namespace kov
