#include "frame/fits/fits_reader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>

#include "core/entry/entry.h"
#include "core/numtext/numtext.h"
#include "frame/fits/fits_card.h"
#include "frame/fits/fits_flip.h"
#include "frame/fits/fits_parse.h"
#include "frame/header/comment_lines.h"
#include "frame/header/header_text.h"
#include "frame/kernels/kernels.h"
#include "frame/stats/frame_stats.h"
#include "platform/error.h"
#include "platform/ini/text_encoding.h"

namespace kov {

namespace {

constexpr int kMaxCards = 2000;
constexpr size_t kCardsPerBlock = FitsBlockLength / FitsCardLength;

[[noreturn]] void fail(const std::string& text)
{
    throw KovError(err::HeaderOrFile, text);
}

// The cards up to the block holding END; card 1 begins with the "SIMP" already read.
void readHeader(CCDFrame& frame, std::istream& in)
{
    frame.HeaderLines.assign(1, std::string());
    frame.HeaderCount = 0;
    char block[FitsBlockLength];
    bool first = true;
    bool ended = false;
    while (!ended) {
        if (frame.HeaderCount >= kMaxCards)
            fail("FITS-Header hat mehr wie 2000 Zeilen, oder enthält kein Schlüsselwort \"END\"");
        size_t offset = 0;
        if (first) {
            std::memcpy(block, "SIMP", 4);
            offset = 4;
        }
        in.read(block + offset, static_cast<std::streamsize>(FitsBlockLength - offset));
        if (static_cast<size_t>(in.gcount()) != FitsBlockLength - offset)
            fail("FITS-Header hat mehr wie 2000 Zeilen, oder enthält kein Schlüsselwort \"END\"");
        for (size_t c = 0; c < kCardsPerBlock; ++c) {
            const std::string_view card(block + c * FitsCardLength, FitsCardLength);
            if (!(first && c == 0) && card.substr(0, 3) == "END")
                ended = true;
            frame.HeaderLines.push_back(cp1252ToUtf8(card));
        }
        frame.HeaderCount = static_cast<int16_t>(frame.HeaderCount + kCardsPerBlock);
        first = false;
    }
}

// The value of a size card as a whole number; none when it is not one.
std::optional<int64_t> wholeCardValue(const CCDFrame& frame, int index)
{
    if (index > frame.HeaderCount)
        return std::nullopt;
    const auto v = parseDotNumber(FitCardValue(frame.HeaderLines[static_cast<size_t>(index)]));
    if (!v || !std::isfinite(*v) || std::fabs(*v) > 4e18)
        return std::nullopt;
    return static_cast<int64_t>(RoundEven(*v));
}

// Bytes left in the stream from the current position (-1 when it cannot tell).
int64_t remainingBytes(std::istream& in)
{
    const auto here = in.tellg();
    if (here < 0)
        return -1;
    in.seekg(0, std::ios::end);
    const auto end = in.tellg();
    in.seekg(here);
    return end < 0 ? -1 : static_cast<int64_t>(end - here);
}

uint32_t bigEndian32(const uint8_t* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// One run of 32-bit samples (integers or IEEE singles, big-endian) into pixels.
// Infinite values (IEEE data, or a scaling that overflows single precision)
// become the largest finite ones, so the statistics and the display always
// work on finite ranges; NaN (a blank pixel) stays NaN.
void convert32(size_t count, bool floating, float bscale, float bzero, const uint8_t* data, float* out)
{
    constexpr float big = std::numeric_limits<float>::max();
    const bool scaled = !(bscale == 1 && bzero == 0);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t u = bigEndian32(data + 4 * i);
        float v = floating ? std::bit_cast<float>(u) : static_cast<float>(static_cast<int32_t>(u));
        v = scaled ? v * bscale + bzero : v;
        out[i] = v > big ? big : (v < -big ? -big : v);
    }
}

// Reading a few rows at a time (a band of about this many bytes) keeps each
// band in the processor's second-level cache while it is converted and
// measured; bands much smaller than this cost more in reads from the system
// than they gain in the cache.
constexpr size_t kBandBytes = size_t{256} << 10;

// Reads the data unit band by band straight into the frame's pixels, in the
// orientation the file's save mode undoes (rows reversed, columns reversed or
// both, each colour plane on its own), and gathers the statistics of each
// band while it is still in the cache. Memory for the pixels is taken only
// when the stream holds all the data the header announces; it is not cleared,
// as every pixel is written.
void readPixels(CCDFrame& frame, std::istream& in, int32_t bytesPerPixel, int32_t saveMode,
                PictureStatistics& stats, std::optional<BoxPeaks>* peaks)
{
    const int32_t sample = std::abs(bytesPerPixel);
    const int64_t pixelCount = static_cast<int64_t>(frame.Width) * frame.Height;
    if (pixelCount > std::numeric_limits<int64_t>::max() / 4)
        fail("Die Datei enthält weniger Bilddaten, als der FITS-Header angibt");
    const int64_t dataBytes = pixelCount * sample;
    const int64_t left = remainingBytes(in);
    // A stream that cannot tell its length is only trusted up to 1 GB of pixels.
    if ((left >= 0 && left < dataBytes) || (left < 0 && pixelCount > (int64_t{1} << 28)))
        fail("Die Datei enthält weniger Bilddaten, als der FITS-Header angibt");

    const int32_t planes = isSaveFlipMode(saveMode) && frame.PiCount > 1 ? frame.PiCount : 1;
    if (frame.Height % planes != 0)
        fail("Bild konnte nicht gespiegelt werden");
    const int32_t ph = frame.Height / planes;
    const bool rowsReversed = saveMode == 0 || saveMode == 2;
    const bool columnsReversed = saveMode == 1 || saveMode == 2;

    frame.resizePictureForOverwrite(frame.Width, frame.Height);
    float* out = frame.mutablePixels();
    const size_t w = static_cast<size_t>(frame.Width);
    const size_t rowBytes = w * static_cast<size_t>(sample);
    const size_t rowsPerBand = std::max<size_t>(1, kBandBytes / rowBytes);
    auto band = std::make_unique_for_overwrite<uint8_t[]>(rowsPerBand * rowBytes);
    if (frame.BSCALE == 0)
        frame.BSCALE = 1;
    std::optional<StarPeakSearch> search;
    if (peaks)
        search.emplace(out, frame.Width, frame.Height);
    // 16-bit samples with BSCALE 1 and a whole BZERO (every camera picture)
    // are measured from the samples themselves, row by row, unless the
    // statistics refuse the shift (pixels off their grid): then band by band.
    bool byRows = sample == 2 && frame.BSCALE == 1 && frame.BZERO == std::floor(frame.BZERO) &&
                  std::fabs(frame.BZERO) <= 65536;
    const int32_t shift = byRows ? static_cast<int32_t>(frame.BZERO) : 0;
    // Pixels that were not all read are not kept (their memory was not cleared).
    try {
        for (int32_t y = 0; y < frame.Height;) {
            // A band never crosses into the next plane, so its rows land together.
            const int32_t plane = y / ph, row = y % ph;
            const int32_t rows =
                static_cast<int32_t>(std::min<size_t>(rowsPerBand, static_cast<size_t>(ph - row)));
            const auto bytes = static_cast<std::streamsize>(static_cast<size_t>(rows) * rowBytes);
            in.read(reinterpret_cast<char*>(band.get()), bytes);
            if (in.gcount() != bytes)
                fail("Die Datei enthält weniger Bilddaten, als der FITS-Header angibt");
            // The band's rows lie together in the picture (bottom up when reversed).
            const int32_t firstRow = plane * ph + (rowsReversed ? ph - row - rows : row);
            for (int32_t r = 0; r < rows; ++r) {
                const int32_t target = plane * ph + (rowsReversed ? ph - 1 - (row + r) : row + r);
                float* dst = out + static_cast<size_t>(target) * w;
                const uint8_t* src = band.get() + static_cast<size_t>(r) * rowBytes;
                if (sample == 4)
                    convert32(w, bytesPerPixel == -4, frame.BSCALE, frame.BZERO, src, dst);
                else if (!FITByte2FloatRun(src, w, sample, frame.BSCALE, frame.BZERO, dst))
                    fail("Es können nur FITS-Datein mit BitPix =8 ,16 oder =-32 geladen werden");
                if (columnsReversed)
                    std::reverse(dst, dst + w);
                if (byRows)
                    byRows = stats.addBigEndianWords(src, w, shift, static_cast<size_t>(target) * w);
            }
            if (!byRows)
                stats.add(out + static_cast<size_t>(firstRow) * w, static_cast<size_t>(rows) * w,
                          static_cast<size_t>(firstRow) * w);
            if (search)
                search->add(static_cast<size_t>(firstRow) * w, static_cast<size_t>(rows) * w);
            y += rows;
        }
        if (search && search->complete())
            *peaks = search->peaks();
    } catch (const std::exception&) {
        frame.Pixels.clear();
        throw;
    }
    frame.PicType = pictype::Single;
}

} // namespace

void ReadFIT(CCDFrame& frame, std::istream& in, std::optional<BoxPeaks>* peaks)
{
    if (peaks)
        peaks->reset();
    try {
        frame.ValidMarker = {};
        readHeader(frame, in);

        const auto naxis = wholeCardValue(frame, 3);
        const auto naxis1 = wholeCardValue(frame, 4);
        const auto naxis2 = wholeCardValue(frame, 5);
        int64_t planes = 1;
        if (naxis == 3) {
            const auto naxis3 = wholeCardValue(frame, 6);
            if (naxis3 != 3 && naxis3 != 4)
                fail("Wenn NAXIS = 3 , dann darf NAXIS3 nur 3 oder 4 ein!");
            planes = *naxis3;
        } else if (naxis != 2) {
            fail("Es können nur FITS-Datein mit Nexis=2 oder 3 geladen werden");
        }
        if (!naxis1 || !naxis2 || *naxis1 <= 0 || *naxis2 <= 0)
            fail("NAXIS1 oder NAXIS2 = 0");
        const int64_t height = *naxis2 * planes;
        // Sizes beyond what a frame can hold; the data check below bounds the rest.
        if (*naxis1 > std::numeric_limits<int32_t>::max() || height > std::numeric_limits<int32_t>::max())
            fail("Die Bildgröße im FITS-Header ist ungültig (NAXIS1 oder NAXIS2 zu groß)");
        frame.Width = static_cast<int32_t>(*naxis1);
        frame.Height = static_cast<int32_t>(height);
        if (planes > 1)
            frame.PiCount = static_cast<int32_t>(planes);

        ParseFitHeader(frame);

        if (frame.YPIXSZ == 0)
            frame.YPIXSZ = frame.CDELT1 == 0 ? 1 : CLng(frame.CDELT1 * 100);
        if (frame.XPIXSZ == 0)
            frame.XPIXSZ = frame.CDELT2 == 0 ? frame.YPIXSZ : CLng(frame.CDELT2 * 100);

        const auto bitpix = wholeCardValue(frame, 2);
        const int64_t bytesPerPixel =
            bitpix ? static_cast<int64_t>(RoundEven(static_cast<double>(*bitpix) / 8)) : 0;
        if (bytesPerPixel != 1 && bytesPerPixel != 2 && bytesPerPixel != 4 && bytesPerPixel != -4)
            fail("Es können nur FITS-Datein mit BitPix =8 ,16 oder =-32 geladen werden");
        frame.BytesPerPixel = static_cast<int32_t>(std::abs(bytesPerPixel));
        frame.PreviewFactor = 1;

        // The save orientation is undone while the pixels are read, and their
        // statistics are gathered on the way (the steps of turning the picture
        // back and of measuring it, done in the same pass).
        const int32_t saveMode = CommentParamInt(frame, ParamFlipSaveModus, {});
        PictureStatistics stats(static_cast<size_t>(frame.Width) * static_cast<size_t>(frame.Height));
        readPixels(frame, in, static_cast<int32_t>(bytesPerPixel), saveMode, stats, peaks);

        frame.FlipSaveModus = saveMode;
        frame.ColTable = CommentParam(frame, ParamColTable, {});
        frame.DisplayRange = CommentParamInt(frame, ParamDisplayRange, {});
        frame.Inv = CommentParamInt(frame, ParamDispInverse, {}) == 1;

        const float headerMax = frame.Max, headerMin = frame.Min, headerLog = frame.Log;
        setMaxMin(frame, stats);
        if (headerMax != 0)
            frame.Max = headerMax;
        if (headerMin != 0)
            frame.Min = headerMin;
        if (headerLog != 0)
            frame.Log = headerLog;

        // Marked only now that the pixels are in.
        frame.markValid();
    } catch (const std::exception& e) {
        frame.ValidMarker = {};
        if (peaks)
            peaks->reset();
        ShowModuleError("ReadFIT", e.what());
    }
}

CCDFrame readFitsFile(const std::string& path)
{
    CCDFrame frame;
    frame.DisplayRange = -1;
    frame.PreviewFactor = 1;
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    if (!in || !in.read(magic, 4) || std::memcmp(magic, "SIMP", 4) != 0) {
        ShowModuleError("ReadFIT", "Keine FITS-Datei: " + path);
        return frame;
    }
    ReadFIT(frame, in);
    return frame;
}

} // namespace kov
