#pragma once
// The cards the FITS header viewer lists.
#include <string>
#include <vector>

#include "frame/record/ccd_frame.h"

namespace kov {

// Cards 1 ... HeaderCount of the frame, in order. A frame without cards gets
// them built from its values first (CreateFitHeader), and keeps them.
std::vector<std::string> fitHeaderLines(CCDFrame& frame);

} // namespace kov
