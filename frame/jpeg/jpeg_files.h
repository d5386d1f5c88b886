#pragma once
// JPEG files: reading a file into a 24-bit bitmap and writing a bitmap as a
// file, through the codec interface of jpeg_codec.h.
#include <cstddef>
#include <cstdint>
#include <string>

#include "frame/dib/dib_section.h"

namespace kov {

// Error number of a JPEG file that could not be written.
inline constexpr int32_t ErrJpegNotWritten = 26001;

// Reads the whole picture of the file into the bitmap (made anew at the
// picture's size, rows bottom-up, upright). A grey file gives a three-channel
// bitmap like a colour one. Every failure of the codec shows its message
// ("Failed to read JPG", "Cannot read Image Data from file.") with a warning
// icon and gives false; after a failed decode the bitmap has the picture's
// size but no defined content. Never throws.
bool LoadJpgFile(cDIBSection& dib, const std::string& fileName);
// The same from bytes in memory (no file).
bool LoadJpgBytes(cDIBSection& dib, const uint8_t* data, std::size_t size);

// Writes the bitmap as a JPEG file of the given quality (1 ... 100). The
// picture is encoded into a temporary file beside the target and renamed
// over it, so a failed encode keeps an existing file; a replaced file's
// permissions and access and modification times pass to the new file.
// Failures of the codec throw KovError 26001; a target that exists but may
// not be replaced (read-only) throws KovError 75 and nothing is written.
bool SaveJpgFile(const cDIBSection& dib, const std::string& fileName, int32_t quality);

// Pixels in memory to be written as they are: rows top-down, `bytesPerLine`
// apart, each pixel blue, green, red (and an ignored fourth byte when
// `fourBytes`, the layout of a 32-bit picture on this machine).
struct JpgPixels {
    const uint8_t* bytes = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytesPerLine = 0;
    bool fourBytes = false;
};
// Writes such pixels as SaveJpgFile writes a bitmap (same file handling and
// errors), without copying them into a bitmap first.
bool SaveJpgPixels(const JpgPixels& pixels, const std::string& fileName, int32_t quality);

} // namespace kov
