#pragma once
// Pixel-correction files and their application. For every camera model and
// binning a text file "pkor" + camera (2 digits) + binning index (2 digits) +
// ".txt" in the program's directory lists the defective pixels, rows and
// columns of the binned picture, each with the neighbours whose mean replaces
// it. Lines (CR LF): column 1 the command, column 2 ignored (";" when written),
// then up to ten fields separated by ";", each a number from 0 to 32767:
//   H;width;height                       the binning's picture size
//   P;x;y;x1;y1[;x2;y2[;x3;y3[;x4;y4]]]  pixel (x, y) from 1 to 4 neighbours
//   L;y;xFrom;xTo;y1;y2                  row y, each pixel from rows y1 and y2
//   C;x;yFrom;yTo;x1;x2                  column x, each pixel from columns x1 and x2
// Any other line, or one whose fields cannot be read, is passed over.
//
// Coordinates in the file count from 0, as the picture's pixel index does. A
// caller whose window counts from 1 (the camera readout) passes its first
// column and row minus one as the origin (ApplyReadoutPixKorr does).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/camtable/pixkorr_set.h"
#include "frame/record/ccd_frame.h"

namespace kov {

inline constexpr int32_t ErrPixKorrCommand = 1003; // a command or camera that does not fit
inline constexpr int32_t ErrPixKorrHeader = 1008;  // a file that does not fit the binning
// The binning argument of ApplyPixKorr that chooses the set by the frame's size.
inline constexpr int16_t PixKorrBySize = 4;

using PixKorrFields = std::array<int16_t, 10>;

// The correction file of a binning of the current camera (program directory).
std::string pixKorrFilePath(int binning);

// Appends one point of a "P" line with count fields (4, 6, 8 or 10): count / 2 - 1
// neighbours, neighbour k at fields 2k + 3 and 2k + 4 (1-based). Error 6 when
// the set is full.
void AddPixKorrPoint(PixKorrSet& set, const PixKorrFields& fields, uint8_t count);
// Appends the line pixels of one "L" or "C" line (fields 2 and 3 in either
// order). Error 1003 for any other command, 6 when the set is full.
void AddPixKorrLine(PixKorrSet& set, char command, const PixKorrFields& fields);

// One line of a correction file (without its line end) into the set.
// width/height: the binning's size; an "H" line naming another size raises 1008.
void ReadPixKorrLine(std::string_view line, PixKorrSet& set, int width, int height);
// A whole file's text into the (emptied) set.
void ReadPixKorrText(std::string_view text, PixKorrSet& set, int width, int height);

// Rebuilds the set of that binning of the current camera from its file,
// creating a missing file with its header line. True when the set then holds a
// point or a line pixel. A file that cannot be read shows
// "Fehler beim lesen der PixKorr-Datei" and leaves the set empty.
bool LoadPixKorrFile(int16_t binning);

// Corrects the frame's pixels in place with one set: list position (x, y) is
// pixel (x - originX, y - originY); points first, then line pixels, each in
// list order. Returns the number of corrected pixels; error 6 when a
// translated coordinate leaves the 16-bit range. No allocation, one pass.
int32_t applyPixKorrSet(const PixKorrSet& set, CCDFrame& frame, int16_t originX, int16_t originY);

// Corrects the frame with the set of that binning, or with binning 4 with the
// first of the sets 0 to 3 that has the frame's size, and appends the comment
// "Anzahl korrigierter Pixel: " + count. False for an empty frame, and after a
// failure (shown as "Fehler bei der PixelKorrektur").
bool ApplyPixKorr(CCDFrame& frame, int16_t originX, int16_t originY, int16_t binning);

// Whether the camera readout corrects a picture of that binning and size:
// binning 3 or less, its switch on, and its set made for that size.
bool PixKorrApplies(int binning, int width, int height);
// The camera readout's correction: its window's first column and row count
// from 1 (a full picture: 1, 1), the file from 0.
bool ApplyReadoutPixKorr(CCDFrame& frame, int firstColumn, int firstRow, int binning);

} // namespace kov
