#pragma once
// The program's own raw picture format: a 512-byte little-endian header that
// mirrors most header fields of the frame, then the pixels, row 0 (the bottom
// row) first, as 8-bit, 16-bit or float samples by PicType.
#include <cstdint>
#include <istream>
#include <optional>
#include <string>

#include "frame/kernels/kernels.h"
#include "frame/record/ccd_frame.h"

namespace kov {

inline constexpr int32_t AstHeaderSize = 512;
inline constexpr int32_t AstCommentLines = 4;
inline constexpr int32_t AstCommentWidth = 64;

// Adds the header-group bits for the values present: HeaderFlags and ExpFlags
// only gain bits, AstroFlags is rebuilt (its bit 16 kept).
void SetHeaderFlags(CCDFrame& frame);

// The 512 header bytes of the frame as it stands (SetHeaderFlags not applied).
std::string astHeaderBytes(const CCDFrame& frame);

// Writes the frame as an AST file (through a temporary file renamed over the
// target). Runs SetHeaderFlags first; nothing else in the frame changes.
// 16-bit samples are clipped to 0 ... 65535 (never wrapped); an 8-bit sample
// outside 0 ... 255 is an error. Returns true when the whole file was written;
// failures show the module error box ("WriteJBQ") and leave any old file as it was.
bool WriteJBQ(CCDFrame& frame, const std::string& path);

// Reads the rest of an AST file: the stream stands behind the first four bytes,
// which the caller has read into frame.Width. Every size in the header is
// checked against the file's length before pixels are allocated. The marker
// pair from the file is taken only once all pixels were read; on any failure
// the frame carries no marker (error box "ReadJBQ", or the refusal messages).
// With `peaks`, the star centre's box search runs on each band as it is read
// and its result is stored there once every pixel was read (else left empty).
void ReadJBQ(CCDFrame& frame, std::istream& in, std::optional<BoxPeaks>* peaks = nullptr);

} // namespace kov
