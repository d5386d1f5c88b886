#include "frame/fits/fits_writer.h"

#include "frame/filebytes/file_bytes.h"

#include <cmath>
#include <memory>

#include "core/entry/entry.h"
#include "core/numtext/numtext.h"
#include "core/time/time_text.h"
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

bool WriteFIT(CCDFrame& frame, const std::string& fileName)
{
    bool flipped = false;
    const int32_t mode = frame.FlipSaveModus;
    try {
        // A frame without its pixel array is refused before anything is touched.
        if (!frame.sizeMatchesPixels())
            throw KovError(err::HeaderOrFile, "Es ist kein Bild im Speicher!");

        storeDisplayParams(frame);
        if (isSaveFlipMode(mode)) {
            flipSaveOrientation(frame, mode);
            flipped = true;
        }
        chooseFitsScaling(frame);

        const WallTime now = clock().localTime();
        int16_t year = static_cast<int16_t>(now.year);
        frame.FileDate = DateToAST(year, static_cast<uint8_t>(now.month), now.day);
        frame.FileTime =
            TimeToAST(static_cast<int16_t>(now.hour), static_cast<uint8_t>(now.minute), now.second);

        const size_t dataBytes = 2 * frame.Pixels.size();
        auto data = std::make_unique_for_overwrite<uint8_t[]>(dataBytes);
        FITFloat2Byte(frame.Width, frame.Height, frame.BSCALE, frame.BZERO, frame.pixels(), data.get());

        const std::string header = CreateFitHeader(frame);
        if (header.empty())
            throw KovError(err::HeaderOrFile, "FITS-Header konnte nicht erzeugt werden");
        if (flipped) {
            flipSaveOrientation(frame, mode);
            flipped = false;
        }

        static const char zeros[FitsBlockLength] = {};
        const size_t pad = (FitsBlockLength - dataBytes % FitsBlockLength) % FitsBlockLength;
        const std::string_view pieces[3] = {
            header, {reinterpret_cast<const char*>(data.get()), dataBytes}, {zeros, pad}};
        replaceFile(fileName, pieces);
        return true;
    } catch (const std::exception& e) {
        if (flipped) {
            try {
                flipSaveOrientation(frame, mode);
            } catch (const std::exception&) {
                // The write has failed already and is shown below; the frame
                // may keep its save orientation.
            }
        }
        ShowModuleError("WriteFIT", e.what());
        return false;
    }
}

} // namespace kov
