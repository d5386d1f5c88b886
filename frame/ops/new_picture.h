#pragma once
// What a producer needs to hand a picture in memory to a new picture window:
// the running number of unnamed pictures and the window opener that the main
// window installs. The file type that names them is the settings' SerienFileFormat.
#include <cstdint>
#include <functional>
#include <string>

#include "frame/record/ccd_frame.h"

namespace kov {

struct NewPictureLink {
    int32_t NoNameCounter = 0; // running number of unnamed picture windows
    // Creates and shows a new (not modal) picture window, whose load takes
    // objCCDTempFrame as NewPicFileName says. Empty until the main window installs it.
    std::function<void()> showNewPicWindow;
};
NewPictureLink& newPictureLink();

// Raises NoNameCounter and returns "NoName" + the counter in at least two digits
// + "." + FileExt(SerienFileFormat), e.g. "NoName07.FIT".
std::string nextNoNameFileName();

// Hands the frame to a new picture window: zoom 100, the next "NoName" file name,
// objCCDTempFrame and NewPicFileName set, and the window opened.
void openInNewPicWindow(CCDFrame frame);

// The window x1..x2, y1..y2 (1-based, inclusive) of the frame as a picture of
// its own for a new picture window: cut by getSubPic, its star centre measured
// over the whole cut as for a picture read from a file, zoom 100 and the next
// "NoName" file name.
CCDFrame subPictureForNewWindow(CCDFrame& frame, int32_t x1, int32_t x2, int32_t y1, int32_t y2);

} // namespace kov
