#pragma once
// Reading Windows bitmap files: 4- and 8-bit pictures as grey frames of their
// palette indices, 16- and 24-bit pictures as colour frames of three planes.
// Rows are taken bottom row first, as the format stores them.
#include <istream>

#include "frame/record/ccd_frame.h"

namespace kov {

// Reads a BMP file from its first byte. Sizes and the pixel-data offset are
// checked against the file's length before anything is allocated. Compressed
// pictures and depths other than 4, 8, 16 and 24 bits are refused with
// "Unbekanntes BMP-Format!"; other failures (a short file, rows stored top
// down) show the module error box ("ReadBMP"). The marker is set only once all
// pixels were read.
void ReadBMP(CCDFrame& frame, std::istream& in);

} // namespace kov
