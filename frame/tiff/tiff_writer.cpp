#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>
#include <vector>

#include "core/entry/error_box.h"
#include "core/settings/settings.h"
#include "frame/filebytes/file_bytes.h"
#include "frame/kernels/kernels.h"
#include "frame/tiff/tiff_format.h"
#include "platform/error.h"
#include "platform/services.h"

namespace kov {

std::string LongToBytes(uint32_t value)
{
    std::string s;
    putU32(s, value);
    return s;
}

namespace {

// Output bytes converted at a time (and always at least one row).
constexpr size_t kChunkBytes = size_t{256} << 10;

void entry(std::string& h, uint16_t tag, uint16_t type, uint32_t count, uint32_t value)
{
    putU16(h, tag);
    putU16(h, type);
    putU32(h, count);
    h += LongToBytes(value);
}

// An ASCII value of the 20 bytes the entry counts: at most 19 characters,
// padded with blanks, and the zero byte TIFF ends every ASCII value with.
std::string asciiValue(std::string text)
{
    text.resize(19, ' ');
    text.push_back('\0');
    return text;
}

// BZERO/BSCALE by the FITS writer's first rule; they do not enter the file.
void updateScaling(CCDFrame& f)
{
    if (f.MinPix < 0 || f.PicType != pictype::Single || f.MaxPix > 65535) {
        f.BSCALE = (f.MaxPix - f.MinPix) / 65535.0f;
        f.BZERO = f.BSCALE * 32768.0f + f.MinPix;
    } else {
        if (f.BSCALE == 0)
            f.BSCALE = 1;
        if (f.BZERO == 0)
            f.BZERO = 32768;
    }
}

} // namespace

std::string CreateTIFHeader(const CCDFrame& f)
{
    try {
        constexpr int32_t kShortMax = std::numeric_limits<uint16_t>::max();
        if (f.Width < 0 || f.Height < 0 || f.Width > kShortMax || f.Height > kShortMax ||
            2u * static_cast<uint64_t>(f.Width) * static_cast<uint64_t>(f.Height) > 0xFFFFFFFFu)
            throw KovError(err::Overflow, "Überlauf");
        std::string h = "II";
        putU16(h, 42);
        putU32(h, 8);
        putU16(h, 11);
        entry(h, 254, 4, 1, 0);
        entry(h, 256, 3, 1, static_cast<uint32_t>(f.Width));
        entry(h, 257, 3, 1, static_cast<uint32_t>(f.Height));
        entry(h, 258, 3, 1, 16);
        entry(h, 259, 3, 1, 1);
        entry(h, 262, 3, 1, 1);
        entry(h, 273, 4, 1, TiffHeaderSize);
        entry(h, 277, 3, 1, 1);
        // Readers that miss the byte count of the strip guess it and some then
        // take the 16-bit samples for 8-bit ones; the count is always given.
        entry(h, 279, 4, 1,
              static_cast<uint32_t>(2u * static_cast<uint64_t>(f.Width) * static_cast<uint64_t>(f.Height)));
        entry(h, 305, 2, 20, TiffSoftwareOffset);
        entry(h, 306, 2, 20, TiffDateTimeOffset);
        putU32(h, 0);
        h += asciiValue(utf8ToCp1252(settings().ProgName, 19));
        const WallTime t = clock().localTime();
        char stamp[64];
        std::snprintf(stamp, sizeof stamp, "%04d:%02d:%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                      t.minute, t.second);
        h += asciiValue(std::string(stamp).substr(0, 19));
        return h;
    } catch (const KovError& e) {
        ShowModuleError("CreateTIFHeader", e.description());
    } catch (const std::exception& e) {
        ShowModuleError("CreateTIFHeader", e.what());
    }
    return {};
}

bool WriteTIF(CCDFrame& frame, const std::string& path)
{
    try {
        updateScaling(frame);
        if (!frame.sizeMatchesPixels())
            throw KovError(err::HeaderOrFile, "Es ist kein Bild im Speicher!");
        const std::string header = CreateTIFHeader(frame);
        if (header.size() != TiffHeaderSize)
            return false; // reported by CreateTIFHeader

        // Top row of the displayed picture first, a few rows at a time.
        const size_t w = static_cast<size_t>(frame.Width);
        const int32_t h = frame.Height;
        const float scale = frame.PicType == pictype::Normalized ? 65535.0f : 1.0f;
        const size_t rowsPerChunk = std::max<size_t>(1, kChunkBytes / (2 * w));
        std::vector<uint8_t> chunk(rowsPerChunk * 2 * w);
        const float* p = frame.pixels();
        PictureFileWriter out(path);
        out.write(header);
        for (int32_t y = 0; y < h;) {
            const size_t rows = std::min<size_t>(rowsPerChunk, static_cast<size_t>(h - y));
            for (size_t k = 0; k < rows; ++k)
                Float2WordRun(p + static_cast<size_t>(h - 1 - y - static_cast<int32_t>(k)) * w, w, scale,
                              chunk.data() + k * 2 * w);
            out.write(chunk.data(), rows * 2 * w);
            y += static_cast<int32_t>(rows);
        }
        out.commit();
        return true;
    } catch (const KovError& e) {
        ShowModuleError("WriteTIF", e.description());
    } catch (const std::exception& e) {
        ShowModuleError("WriteTIF", e.what());
    }
    return false;
}

} // namespace kov
