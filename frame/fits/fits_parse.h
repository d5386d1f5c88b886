#pragma once
// The keyword parser of the FITS reader: sets the frame's header fields from its
// cards 6 ... HeaderCount (cards 1 to 5 hold the size and are read by the reader).
// Unknown keywords are ignored; a card whose value does not convert leaves its
// field as it was. Never fails.
#include <optional>
#include <string>
#include <string_view>

#include "frame/record/ccd_frame.h"

namespace kov {

void ParseFitHeader(CCDFrame& frame);

// The text of a string value: the characters between the opening apostrophe and
// the closing one, doubled apostrophes read as one; blanks inside stay. A value
// without an apostrophe is returned as it is.
std::string fitsStringValue(std::string_view valuePart);

// Date and time texts: "2024-03-15T21:05:33" (any separators, 19 characters or
// more; a fraction of the seconds is ignored), "2024-03-15" (date only) and the
// old "15/03/24" (two-digit year: 50 ... 99 are 1950 ... 1999, 0 ... 49 are
// 2000 ... 2049). Sets the packed date and, when present, the time in seconds.
// Returns false (and sets nothing) when the text is none of these forms.
bool parseFitsDateTime(std::string_view text, double& packedDate, double& seconds, bool& hasTime);
// "21:05:33" (hours 1-2, minutes 4-5, seconds 7-8; more behind is ignored).
std::optional<double> parseFitsTime(std::string_view text);

} // namespace kov
