#pragma once
// TIFF files in the Intel byte order. The reader takes uncompressed grey
// pictures of 8 or 16 bits and 8-bit RGB pictures stored in one strip and
// copies the main tags into comment lines; the writer stores any frame as an
// uncompressed 16-bit grey picture behind a fixed 186-byte header.
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "frame/kernels/kernels.h"
#include "frame/record/ccd_frame.h"

namespace kov {

// The written header: eleven directory entries, the Software and DateTime
// values of 20 bytes each (19 characters and the terminating zero byte), then
// the samples.
inline constexpr int32_t TiffHeaderSize = 186;
inline constexpr uint32_t TiffSoftwareOffset = 146;
inline constexpr uint32_t TiffDateTimeOffset = 166;

// One entry of an image file directory; count and value taken as unsigned
// 32-bit numbers whatever the type (a SHORT or BYTE held in the entry itself
// is taken from the bytes where it sits).
struct TiffEntry {
    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 0;
    uint32_t value = 0;
};

// The value or the count of the first entry with that tag as a decimal text;
// "0" when no entry has it.
std::string GetTiffTagValue(uint16_t tag, const std::vector<TiffEntry>& entries);
std::string GetTiffTagCount(uint16_t tag, const std::vector<TiffEntry>& entries);

// The four bytes of a value, least significant first.
std::string LongToBytes(uint32_t value);

// The 186 header bytes for the frame: eleven directory entries, the program
// title and the local date and time ("yyyy:mm:dd hh:mm:ss"), each ending in its zero byte. A size that does
// not fit a SHORT entry shows the module error box ("CreateTIFHeader") and gives an empty text.
std::string CreateTIFHeader(const CCDFrame& frame);

// Reads a TIFF file from its first byte. Every offset and size is checked
// against the file's length before anything is allocated; refusals and
// failures show their message and leave a frame without marker. The marker is
// set only once all pixels were read. With `peaks`, the star centre's box
// search runs on each band as it is read and its result is stored there once
// every pixel was read (else left empty).
void ReadTIF(CCDFrame& frame, std::istream& in, std::optional<BoxPeaks>* peaks = nullptr);

// Writes the frame as a 16-bit grey TIFF (through a temporary file renamed over
// the target) and brings BZERO/BSCALE up to date. A normalised picture (values 0
// to 1) is scaled to the full 16-bit range; other values are clipped to
// 0 ... 65535 and rounded halves to even. Returns true when the file was
// written; failures show the module error box ("WriteTIF").
bool WriteTIF(CCDFrame& frame, const std::string& path);

} // namespace kov
