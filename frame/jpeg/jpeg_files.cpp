#include "frame/jpeg/jpeg_files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "frame/filebytes/file_bytes.h"
#include "frame/jpeg/jpeg_codec.h"
#include "platform/error.h"
#include "platform/services.h"

namespace kov {
namespace {

void warn(const std::string& text)
{
    ui().msgBox({text, programTitle(), MsgButtons::Ok, MsgIcon::Exclamation, 1});
}

std::string errorSource()
{
    return programTitle() + ".mJPEGLibrary";
}

// Frees the codec state whatever way the procedure leaves.
struct CodecGuard {
    jpeg::CoreProperties& p;
    ~CodecGuard() { jpeg::free(p); }
};

// Reads the parameters (from the file, or from memory when data is set), then
// the whole picture into the bitmap.
bool loadInto(cDIBSection& dib, const std::string& fileName, const uint8_t* data, std::size_t size)
{
    jpeg::CoreProperties p;
    if (const int32_t rc = jpeg::init(p); rc != jpeg::kOk) {
        warn("Failed to initialise the JPEG library: " + std::to_string(rc));
        return false;
    }
    CodecGuard guard{p};
    p.JPGFile = fileName;
    const int32_t rc =
        data ? jpeg::readMemory(p, data, size, jpeg::kReadParams) : jpeg::read(p, jpeg::kReadParams);
    if (rc != jpeg::kOk) {
        warn("Failed to read JPG");
        return false;
    }
    p.JPGColor = p.JPGChannels == 1 ? jpeg::kColorGrey : jpeg::kColorYCbCr;
    if (!dib.Create(p.JPGWidth, p.JPGHeight))
        return false;
    p.DIBWidth = p.JPGWidth;
    p.DIBPadBytes = dib.BytesPerScanLine() - p.JPGWidth * 3;
    p.DIBHeight = -p.JPGHeight;
    p.DIBChannels = 3;
    p.DIBBytes = dib.DIBSectionBitsPtr();
    const int32_t whole =
        data ? jpeg::readMemory(p, data, size, jpeg::kReadWholeImage) : jpeg::read(p, jpeg::kReadWholeImage);
    if (whole != jpeg::kOk) {
        warn("Cannot read Image Data from file.");
        return false;
    }
    return true;
}

// Writes rows of pixels (height < 0: stored bottom-up) as a JPEG file.
bool saveJpg(const JpgPixels& px, const std::string& fileName, int32_t quality)
{
    jpeg::CoreProperties p;
    if (const int32_t rc = jpeg::init(p); rc != jpeg::kOk)
        throw KovError(ErrJpegNotWritten, "Failed to initialise the JPEG library: " + std::to_string(rc),
                       errorSource());
    CodecGuard guard{p};

    struct stat old {};
    const bool existed = ::stat(fileName.c_str(), &old) == 0;
    // A file that may not be replaced (read-only) stays as it is.
    if (existed && (!S_ISREG(old.st_mode) || ::access(fileName.c_str(), W_OK) != 0))
        throw KovError(ErrFileAccess, TextFileAccess, errorSource());

    const int32_t channels = px.fourBytes ? 4 : 3;
    const int32_t w = px.width;
    const int32_t h = px.height < 0 ? -px.height : px.height;
    p.DIBWidth = w;
    p.DIBHeight = px.height; // negative: bottom-up, as the codec takes it
    p.DIBChannels = channels;
    p.DIBBytes = const_cast<uint8_t*>(px.bytes); // read only by the encoder
    p.DIBPadBytes = px.bytes ? px.bytesPerLine - w * channels : 0;
    p.JPGFile = fileName; // replaced whole or not at all, its permissions kept
    p.JPGWidth = w;
    p.JPGHeight = h;
    p.jquality = quality;
    const int32_t rc = jpeg::write(p, jpeg::kWriteWholeImage);
    if (rc != jpeg::kOk)
        throw KovError(ErrJpegNotWritten, "Failed to save to JPG " + std::to_string(rc), errorSource());
    // The old file's times are carried over as well as the platform allows; a
    // failure here is not reported.
    if (existed) {
        const timespec times[2] = {old.st_atim, old.st_mtim};
        (void)::utimensat(AT_FDCWD, fileName.c_str(), times, 0);
    }
    return true;
}

} // namespace

bool LoadJpgFile(cDIBSection& dib, const std::string& fileName)
{
    return loadInto(dib, fileName, nullptr, 0);
}

bool LoadJpgBytes(cDIBSection& dib, const uint8_t* data, std::size_t size)
{
    return loadInto(dib, {}, data, size);
}

bool SaveJpgFile(const cDIBSection& dib, const std::string& fileName, int32_t quality)
{
    // The bitmap's memory rows are bottom-up: its top row is the last one.
    const int32_t w = dib.Width();
    const int32_t h = dib.Height();
    JpgPixels px;
    px.width = w;
    px.height = -h;
    px.bytes = dib.DIBSectionBitsPtr();
    px.bytesPerLine = dib.holdsBitmap() ? dib.BytesPerScanLine() : 0;
    return saveJpg(px, fileName, quality);
}

bool SaveJpgPixels(const JpgPixels& pixels, const std::string& fileName, int32_t quality)
{
    JpgPixels topDown = pixels;
    topDown.height = std::abs(pixels.height);
    return saveJpg(topDown, fileName, quality);
}

} // namespace kov
