/*
 * Turns a frame's pixels into or out of their save orientation; an unsuitable mode or a size not
 * matching the pixels changes nothing and raises no error.
 */
#include "frame/fits/fits_flip.h"

#include "frame/ops/frame_ops.h"
#include "platform/error.h"

namespace kov {

void flipSaveOrientation(CCDFrame& frame, int32_t mode)
{
    if (!isSaveFlipMode(mode) || !frame.sizeMatchesPixels())
        return;
    const int32_t planes = frame.PiCount > 1 ? frame.PiCount : 1;
    if (!flipInPlace(mode, frame.Width, frame.Height, planes, frame.mutablePixels()))
        throw KovError(err::HeaderOrFile, "Bild konnte nicht gespiegelt werden");
}

} // namespace kov
