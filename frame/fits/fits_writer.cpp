#include "frame/fits/fits_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/entry/entry.h"
#include "core/numtext/numtext.h"
#include "core/time/time_text.h"
#include "frame/filebytes/file_bytes.h"
#include "frame/fits/fits_card.h"
#include "frame/fits/fits_flip.h"
#include "frame/fits/fits_header.h"
#include "frame/header/comment_lines.h"
#include "frame/kernels/kernels.h"
#include "platform/error.h"
#include "platform/services.h"

namespace kov {

void storeDisplayParams(CCDFrame& frame)
{
    // A line counts as existing when some comment line begins with the prefix;
    // an existing line is rewritten in place, a missing one appended.
    auto exists = [&](std::string_view prefix) {
        for (int i = 1; i <= frame.CommentCount && static_cast<size_t>(i) < frame.CommentLines.size(); ++i) {
            const std::string& line = frame.CommentLines[static_cast<size_t>(i)];
            if (line.size() >= prefix.size() && std::string_view(line).substr(0, prefix.size()) == prefix)
                return true;
        }
        return false;
    };
    auto setOrAppend = [&](std::string_view prefix, const std::string& value, bool rewrite) {
        if (exists(prefix)) {
            if (rewrite && !value.empty())
                CommentParam(frame, prefix, value);
        } else {
            AddComment(frame, std::string(prefix) + value);
        }
    };
    setOrAppend(ParamDisplayRange, CStr(frame.DisplayRange), true);
    setOrAppend(ParamDispInverse, frame.Inv ? "1" : "0", true);
    setOrAppend(ParamColTable, frame.ColTable, true);
    if (isSaveFlipMode(frame.FlipSaveModus))
        setOrAppend(ParamFlipSaveModus, CStr(frame.FlipSaveModus), false);
}

void chooseFitsScaling(CCDFrame& frame)
{
    const double lo = frame.MinPix;
    const double hi = frame.MaxPix;
    bool rescale = lo < 0 || frame.PicType != pictype::Single || hi > 65535;
    if (!rescale) {
        const float bscale = frame.BSCALE == 0 ? 1.0f : frame.BSCALE;
        const float bzero = frame.BZERO == 0 ? 32768.0f : frame.BZERO;
        // The frame's own scaling is kept only when it maps the data into 16 bits.
        const double sLo = (lo - bzero) / bscale;
        const double sHi = (hi - bzero) / bscale;
        if (std::isfinite(sLo) && std::isfinite(sHi) && std::min(sLo, sHi) >= -32768.5 &&
            std::max(sLo, sHi) <= 32767.5) {
            frame.BSCALE = bscale;
            frame.BZERO = bzero;
            return;
        }
        rescale = true;
    }
    float bscale = static_cast<float>((hi - lo) / 65535.0);
    if (!(bscale > 0) || !std::isfinite(bscale)) {
        // An all-equal picture (or no usable range): one step per unit, the value at 0.
        frame.BSCALE = 1;
        frame.BZERO = frame.MinPix;
        return;
    }
    frame.BSCALE = bscale;
    frame.BZERO = static_cast<float>(static_cast<double>(bscale) * 32768.0 + lo);
}

namespace {

// Output bytes converted at a time: small enough to stay in the processor's
// cache between the conversion and the copy into the file, large enough that
// the calls cost nothing (and always at least one row).
constexpr size_t kChunkBytes = size_t{256} << 10;

// The data unit in the save orientation, straight from the frame's pixels:
// rows reversed (mode 0), columns reversed (1) or both (2), each colour plane
// on its own, as flipping the picture, converting it and flipping it back
// would give, without touching the frame. Then the zeros up to the block end.
void writeData(PictureFileWriter& out, const CCDFrame& frame, int32_t mode, size_t chunkBytes)
{
    const int32_t w = frame.Width;
    const int32_t planes = isSaveFlipMode(mode) && frame.PiCount > 1 ? frame.PiCount : 1;
    const int32_t ph = frame.Height / planes;
    const bool rowsReversed = mode == 0 || mode == 2;
    const bool columnsReversed = mode == 1 || mode == 2;
    const size_t rowBytes = 2 * static_cast<size_t>(w);
    const size_t capacity = std::max(chunkBytes, rowBytes) / rowBytes * rowBytes;
    auto buffer = std::make_unique_for_overwrite<uint8_t[]>(capacity);
    size_t used = 0;
    const float* pixels = frame.pixels();
    for (int32_t y = 0; y < frame.Height; ++y) {
        const int32_t plane = y / ph, row = y % ph;
        const int32_t source = plane * ph + (rowsReversed ? ph - 1 - row : row);
        FITFloat2ByteRun(pixels + static_cast<size_t>(source) * static_cast<size_t>(w),
                         static_cast<size_t>(w), frame.BSCALE, frame.BZERO, columnsReversed,
                         buffer.get() + used);
        used += rowBytes;
        if (used + rowBytes > capacity) {
            out.write(buffer.get(), used);
            used = 0;
        }
    }
    const size_t dataBytes = rowBytes * static_cast<size_t>(frame.Height);
    const size_t pad = (FitsBlockLength - dataBytes % FitsBlockLength) % FitsBlockLength;
    if (used + pad <= capacity) {
        std::memset(buffer.get() + used, 0, pad);
        out.write(buffer.get(), used + pad);
        return;
    }
    static const char zeros[FitsBlockLength] = {};
    out.write(buffer.get(), used);
    out.write(zeros, pad);
}

} // namespace

bool writeFitsFile(CCDFrame& frame, const std::string& fileName, size_t chunkBytes)
{
    try {
        // A frame without its pixel array is refused before anything is touched.
        if (!frame.sizeMatchesPixels())
            throw KovError(err::HeaderOrFile, "Es ist kein Bild im Speicher!");

        const int32_t mode = frame.FlipSaveModus;
        storeDisplayParams(frame);
        // Planes stacked in y are turned one by one: they must divide the picture.
        if (isSaveFlipMode(mode) && frame.PiCount > 1 && frame.Height % frame.PiCount != 0)
            throw KovError(err::HeaderOrFile, "Bild konnte nicht gespiegelt werden");
        chooseFitsScaling(frame);

        const WallTime now = clock().localTime();
        int16_t year = static_cast<int16_t>(now.year);
        frame.FileDate = DateToAST(year, static_cast<uint8_t>(now.month), now.day);
        frame.FileTime =
            TimeToAST(static_cast<int16_t>(now.hour), static_cast<uint8_t>(now.minute), now.second);

        const std::string header = CreateFitHeader(frame);
        if (header.empty())
            throw KovError(err::HeaderOrFile, "FITS-Header konnte nicht erzeugt werden");

        // Header and data stream through a small buffer into the replacement
        // file, which takes the old file's place once it is on disk.
        PictureFileWriter out(fileName);
        out.write(header);
        writeData(out, frame, mode, chunkBytes);
        out.commit();
        return true;
    } catch (const std::exception& e) {
        ShowModuleError("WriteFIT", e.what());
        return false;
    }
}

bool WriteFIT(CCDFrame& frame, const std::string& fileName)
{
    return writeFitsFile(frame, fileName, kChunkBytes);
}

} // namespace kov
