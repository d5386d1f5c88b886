#pragma once
// The sites file <title>_location.txt beside the program: one record of 80
// bytes per site, Windows-1252, one byte per character, no header:
//
//   columns  1-30  name, padded with blanks or cut
//           31-34  longitude degrees (east negative)   right-aligned
//           35-37  longitude minutes                   right-aligned
//           38-40  longitude seconds                   right-aligned
//           41-47  latitude degrees                    right-aligned
//           48-50  latitude minutes                    right-aligned
//           51-53  latitude seconds                    right-aligned
//           54-59  elevation in m                      right-aligned
//           60-64  time difference in hours, local - UT, right-aligned
//           65-76  kept as they were
//           77     blank
//           78     "Y" for the active site, "N" for every other
//           79-80  CR LF
//
// Each value is the text of its box unchanged (a sign only when typed). The
// reader takes every column the writer writes, so a value that fits its
// columns comes back as it was written, a sign in front included.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kov {

inline constexpr size_t kSiteRecordLength = 80;
inline constexpr size_t kSiteEntryLength = 77; // what the list shows and the boxes rebuild

// The boxes of a site, in record order.
enum class SiteBox { Standort, Lon0, Lon1, Lon2, Lat0, Lat1, Lat2, Elevation, TimeDiff };
inline constexpr size_t kSiteBoxes = 9;

struct SiteColumns {
    size_t first; // column counted from 1
    size_t width;
};
inline constexpr std::array<SiteColumns, kSiteBoxes> kSiteColumns = {
    {{1, 30}, {31, 4}, {35, 3}, {38, 3}, {41, 7}, {48, 3}, {51, 3}, {54, 6}, {60, 5}}};
inline constexpr size_t kKeptFirst = 65; // columns 65-77 go over from the entry's previous text
inline constexpr size_t kKeptWidth = 13;

// A new entry: "_Neuer Eintrag", 0° 0' 0" east and north, 0 m, time difference +0.
inline constexpr std::string_view kNewSiteEntry =
    "_Neuer Eintrag                -000 00 00    +00 00 00   000   +0 00          ";

// Texts of the boxes, Windows-1252 bytes.
using SiteTexts = std::array<std::string, kSiteBoxes>;

// The boxes' texts of a record: the name without its trailing blanks, the
// numbers without blanks. Columns beyond a short record are empty.
SiteTexts siteTexts(std::string_view record);

// The 77 columns of an entry from the boxes' texts: each value into its
// columns (a longer value keeps its leftmost characters), columns 65-77 from
// the previous text.
std::string siteEntry(const SiteTexts& texts, std::string_view previous);

// The list's order: alphabetical without regard to case; blanks and signs
// before digits, digits before letters, a letter with accent or umlaut beside
// its plain letter. So "_Neuer Eintrag" comes before every name that begins
// with a letter or digit.
bool siteListBefore(std::string_view a, std::string_view b);

// The records of a file's bytes: 80-byte pieces until the end or the first
// piece whose first byte is 0; a short last piece is filled up with 0 bytes.
std::vector<std::string> parseSiteRecords(std::string_view bytes);

// The file's bytes: every entry's columns 1-76, a blank, "Y" for the current
// one and "N" for the others, CR LF.
std::string siteFileBytes(const std::vector<std::string>& entries, int current);

// The sites file of this program.
std::string sitesFile();

} // namespace kov
