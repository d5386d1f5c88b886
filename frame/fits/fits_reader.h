#pragma once
// Reads a FITS file into a fresh frame: the header cards block by block up to
// END, the size from the fixed first cards (NAXIS 2, or NAXIS 3 with three or
// four planes stacked in y), the header fields, the data by BITPIX (8, 16, 32,
// -32, with BSCALE/BZERO), then the display settings stored as parameter lines,
// the save orientation undone and the statistics.
//
// Nothing from the file is trusted: a header without END, sizes that are not
// whole positive numbers, or a data unit shorter than the header announces end
// in the module error box ("ReadFIT") and a frame that holds no picture (its
// cards, and its size once read, are kept). Memory is only taken for data the
// file actually holds.
#include <cstdint>
#include <istream>
#include <optional>
#include <string>

#include "frame/kernels/kernels.h"
#include "frame/record/ccd_frame.h"

namespace kov {

// The stream is positioned behind the first four bytes of the file, which the
// caller has read and found to be "SIMP"; the frame is fresh (DisplayRange -1,
// PreviewFactor as the caller sets it). With `peaks`, the box search for the
// star centre runs on each band while it is read (as the AST and TIFF readers
// do), so opening a picture needs no second pass over it; the peaks are set
// only when every pixel was read.
void ReadFIT(CCDFrame& frame, std::istream& in, std::optional<BoxPeaks>* peaks = nullptr);

// Opens a file, checks its first four bytes for "SIMP" and reads it with
// ReadFIT into a fresh frame (DisplayRange -1, PreviewFactor 1). A missing file or
// one that is not FITS: the module error box and a frame without picture.
CCDFrame readFitsFile(const std::string& path);

} // namespace kov
