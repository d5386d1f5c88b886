#pragma once
// Saves a frame as a FITS file: one primary header and 16-bit data.
//
// Before writing, the frame's display settings are stored as parameter comment
// lines, the picture is turned into its save orientation (FlipSaveModus 0, 1 or
// 2; -1 none), BSCALE/BZERO are chosen so that the data fit 16 bits, and the file
// date is stamped; afterwards the picture is turned back. These header changes
// stay in the frame (parameter lines, BSCALE, BZERO, FileDate, FileTime, cards).
//
// The picture is converted a few rows at a time straight from the frame into
// the file, in the save orientation, without turning the frame itself. The
// file is written to a temporary file beside the target, flushed to disk and
// renamed over it, so a failed save never leaves a damaged file nor loses the
// old one.
#include <cstddef>
#include <string>

#include "frame/record/ccd_frame.h"

namespace kov {

// Returns true when the file was written. A failure shows the module error box
// ("WriteFIT") and returns false; the old file, if any, is untouched.
bool WriteFIT(CCDFrame& frame, const std::string& fileName);

// WriteFIT with the size of the conversion buffer given (tests: buffer
// boundaries inside rows, planes and the padding).
bool writeFitsFile(CCDFrame& frame, const std::string& fileName, size_t chunkBytes);

// The scaling step alone: sets frame.BSCALE and frame.BZERO from MinPix, MaxPix
// and PicType. A frame of single values within 0 ... 65535 keeps its own scaling
// (0 counting as BSCALE 1, BZERO 32768) as long as it maps MinPix and MaxPix into
// the 16-bit range; every other frame maps MinPix to -32768 and MaxPix to 32767.
void chooseFitsScaling(CCDFrame& frame);

// The parameter-line step alone (display range, inversion, colour table, save flip).
void storeDisplayParams(CCDFrame& frame);

} // namespace kov
