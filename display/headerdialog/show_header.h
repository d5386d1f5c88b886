#pragma once
// ShowHeader(blnFIT) of the picture-holding windows (camera and picture
// window): the window hands over its current frame and its title.
#include <string>

#include "display/model/picture_views.h"
#include "frame/record/ccd_frame.h"

namespace kov {

// blnFIT true: the FITS cards read-only (built first when the frame has none).
// blnFIT false: the header-group flags are set, then the header dialog edits
// the frame in place (changed and its cards rebuilt when the user saves).
void ShowHeader(CCDFrame& frame, const std::string& title, bool blnFIT);

} // namespace kov
