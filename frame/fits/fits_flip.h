#pragma once
// The save orientation of a FITS file: modes 0 (rows reversed), 1 (columns
// reversed) and 2 (half turn); each undoes itself, so the reader turns a picture
// back with the mode the writer stored. Other modes are not save orientations.
#include <cstdint>

#include "frame/record/ccd_frame.h"

namespace kov {

inline bool isSaveFlipMode(int32_t mode)
{
    return mode >= 0 && mode <= 2;
}

// Flips the frame's pixels in place by a save-orientation mode (each colour plane on its own).
void flipSaveOrientation(CCDFrame& frame, int32_t mode);

} // namespace kov
