#pragma once
// The FITS primary header of a frame, card by card in a fixed order, padded to
// whole 2880-byte blocks with at least one blank card before END.
//
// Reads the settings record (core/settings/settings.h): HeaderUpdate (the
// astrometry cards, when the frame has a position) and HeaderAstroart (the
// extended cards). Dates are written as the FITS standard asks:
// 2024-03-15T21:05:33.
#include <string>

#include "frame/record/ccd_frame.h"

namespace kov {

// The whole header (a multiple of 2880 characters, ASCII); as a side effect
// replaces the frame's HeaderLines (cards at 1 ... HeaderCount) and HeaderCount.
// A failure shows the module error box and returns "".
std::string CreateFitHeader(CCDFrame& frame);

// "2024-03-15T21:05:33" of a packed date and a time of day in seconds.
std::string fitsDateTimeText(double packedDate, double seconds);

} // namespace kov
