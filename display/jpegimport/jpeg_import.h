#pragma once
// A JPEG picture as a colour frame of three planes stacked in y: red, green,
// blue, each the picture's height, row 0 of each plane the picture's bottom row.
#include <string>

#include "frame/dib/dib_section.h"
#include "frame/record/ccd_frame.h"

namespace kov {

// Reads the JPEG file sFile into a new colour frame (Width w, Height 3h,
// PiCount 3, single values 0 ... 255, the file name exactly as passed,
// statistics over all planes, marked valid). When the file cannot be read the
// reader has shown its message and the frame comes back empty and unmarked.
CCDFrame CCDFrameFromJPG(const std::string& sFile);

// The colour frame of a decoded bitmap (no file name, no statistics, unmarked).
void fillFrameFromDib(const cDIBSection& dib, CCDFrame& frame);

// Makes CCDFrameFromJPG the JPEG loader of the picture files (called at start).
void installJpegImport();

} // namespace kov
