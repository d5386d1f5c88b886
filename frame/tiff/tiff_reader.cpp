/*
 * Turns a TIFF stream into a frame. ReadTIF handles the validity marker and the messages, while
 * readTif walks the header and the first directory, records tags as comment lines, checks the
 * layout and only then allocates the pixels. readSamples fills them band by band and feeds the
 * statistics and the optional peak search on the way, so no separate pass is needed to gather
 * them. Refusals travel as exceptions from any depth up to ReadTIF.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/numtext/numtext.h"
#include "frame/filebytes/file_bytes.h"
#include "frame/header/comment_lines.h"
#include "frame/kernels/kernels.h"
#include "frame/stats/frame_stats.h"
#include "frame/tiff/tiff_format.h"
#include "platform/error.h"
#include "platform/ini/text_encoding.h"
#include "platform/services.h"

namespace kov {

namespace {

// With duplicate tags the first entry counts. The pointer is good only as long as the vector is
// not changed.
const TiffEntry* findTag(uint16_t tag, const std::vector<TiffEntry>& entries)
{
    for (const TiffEntry& e : entries)
        if (e.tag == tag)
            return &e;
    return nullptr;
}

// A missing tag and a stored 0 look the same to the caller, so the checks in readTif have to give
// 0 a meaning.
uint32_t tagValue(uint16_t tag, const std::vector<TiffEntry>& entries)
{
    const TiffEntry* e = findTag(tag, entries);
    return e ? e->value : 0;
}

// The text of an ASCII tag, up to its terminating zero byte; four bytes or fewer
// sit in the entry itself. Nothing when the tag is missing.
std::string asciiTag(uint16_t tag, const std::vector<TiffEntry>& entries, ByteSource& src)
{
    const TiffEntry* e = findTag(tag, entries);
    if (!e)
        return {};
    std::string text;
    if (e->count <= 4) {
        // The value was read as a number, so its bytes are put back into file order first: 0x6261
        // with count 3 gives "ab" and a zero byte.
        text = LongToBytes(e->value).substr(0, e->count);
    } else {
        // The count comes from the file, so it is compared with the file's length before a text of
        // that size is read.
        if (!src.fits(e->value, e->count))
            throw KovError(ErrInputPastEnd, TextInputPastEnd);
        src.seek(e->value);
        text = src.readText(e->count);
    }
    const size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    return toUtf8(text);
}

void comment(CCDFrame& f, const char* label, const std::string& value)
{
    AddComment(f, std::string(label) + value);
}

// What readSamples relies on; readTif fills it and checks it against the file first. For RGB,
// bytesPerSample is 3, the bytes of a whole pixel.
struct Layout {
    int32_t width = 0;
    int32_t height = 0; // of one plane
    int bytesPerSample = 0;
    uint64_t offset = 0;
    uint64_t needed = 0; // bytes of the samples the picture uses
};

// Rows read at a time: about this many bytes, so that each band stays in the
// processor's cache while it is converted and measured.
constexpr size_t kBandBytes = size_t{64} << 10;

// The samples from the strip into the frame, a band of rows at a time: the
// file's first row is the top of the picture (the frame's last row); colour
// samples go to their planes. Each band is measured while it is in the cache.
void readSamples(CCDFrame& f, const Layout& l, ByteSource& src, PictureStatistics& stats,
                 StarPeakSearch* search)
{
    float* p = f.mutablePixels();
    const size_t w = static_cast<size_t>(l.width);
    const size_t plane = w * static_cast<size_t>(l.height);
    const size_t rowBytes = w * static_cast<size_t>(l.bytesPerSample);
    // A 16-bit row of 3000 pixels takes 6000 bytes, so a band holds 10 rows; a row longer than the
    // band size still gets a band of one. The width was checked to be positive, so rowBytes is not
    // 0.
    const size_t rowsPerBand = std::max<size_t>(1, kBandBytes / rowBytes);
    std::vector<uint8_t> band(rowsPerBand * rowBytes);
    // The only seek: the bands follow one another in the file, so nothing else may move the
    // position during the loop.
    src.seek(l.offset);
    for (int32_t r = 0; r < l.height;) {
        const int32_t rows =
            static_cast<int32_t>(std::min<size_t>(rowsPerBand, static_cast<size_t>(l.height - r)));
        src.read(band.data(), static_cast<size_t>(rows) * rowBytes);
        for (int32_t k = 0; k < rows; ++k) {
            // Turns the picture over: with 100 rows, file row 0 goes to frame row 99 and file row
            // 99 to frame row 0.
            const size_t y = static_cast<size_t>(l.height - 1 - (r + k));
            const uint8_t* s = band.data() + static_cast<size_t>(k) * rowBytes;
            float* red = p + y * w;
            if (l.bytesPerSample == 2) {
                Word2FloatRun(s, w, red);
            } else if (l.bytesPerSample == 1) {
                Byte2FloatRun(s, w, red);
            } else {
                // The planes lie one after another in the pixel array, so the same pixel in the
                // next colour is one plane further on. A grey picture uses only the red pointer.
                float* green = red + plane;
                float* blue = green + plane;
                for (size_t x = 0; x < w; ++x) {
                    red[x] = s[3 * x];
                    green[x] = s[3 * x + 1];
                    blue[x] = s[3 * x + 2];
                }
            }
        }
        // The band's rows lie together in each plane, bottom up.
        const size_t first = static_cast<size_t>(l.height - r - rows) * w;
        const size_t count = static_cast<size_t>(rows) * w;
        // With 100 rows and bands of 10, the first band fills rows 90 to 99 and the next 80 to 89.
        // The runs arrive from the end of each plane towards its start, which is why their
        // position is passed along.
        for (int32_t pl = 0; pl < f.PiCount; ++pl) {
            stats.add(p + pl * plane + first, count, pl * plane + first);
            // The search gets only a position, not the data, so the run must already be in the
            // frame at this point.
            if (search)
                search->add(pl * plane + first, count);
        }
        r += rows;
    }
}

// A refusal part way does not undo what was stored before it: comment lines already added, PiCount
// and perhaps the size remain in the frame.
void readTif(CCDFrame& f, ByteSource& src, std::optional<BoxPeaks>* peaks)
{
    src.seek(0);
    const uint8_t b0 = src.u8();
    const uint8_t b1 = src.u8();
    if (b0 != 'I' || b1 != 'I') {
        if (b0 == 'M')
            throw KovError(1006, "Es wird nur das PC TIFF unterstützt!");
        throw KovError(1001, "Kein gültiges TIFF: Byteorder nicht erkannt!");
    }
    if (src.u8() != 42 || src.u8() != 0)
        throw KovError(1002, "Kein gültiges TIFF: TIFF-Ident nicht erkannt!");
    src.seek(src.u32());
    const uint16_t n = src.u16();
    // Each entry takes 12 bytes. The check comes before the vector is sized and filled, so a wrong
    // count ends here.
    if (!src.fits(src.position(), uint64_t{n} * 12))
        throw KovError(ErrInputPastEnd, TextInputPastEnd);
    std::vector<TiffEntry> entries(n);
    for (TiffEntry& e : entries) {
        e.tag = src.u16();
        e.type = src.u16();
        e.count = src.u32();
        e.value = src.u32();
        // A single SHORT or BYTE sits in the first bytes of the value field.
        if (e.count == 1 && e.type == 3)
            e.value &= 0xFFFF;
        else if (e.count == 1 && e.type == 1)
            e.value &= 0xFF;
    }

    comment(f, "NewSubfileType           :", GetTiffTagValue(254, entries));
    // A missing tag reads as 0 and passes; any value from 3 up is refused with this message, not
    // only the palette type.
    if (tagValue(262, entries) >= 3)
        throw KovError(1004, "Es können keine TIFF mit Farbpalette gelesen werden!");
    comment(f, "PhotometricInterpretation:", GetTiffTagValue(262, entries));
    // A file without this tag is refused as well, since the missing value reads as 0.
    if (tagValue(259, entries) != 1)
        throw KovError(1004, "Es können nur unkomprimierte TIFF gelesen werden!");
    static constexpr std::pair<const char*, uint16_t> kShown[] = {
        {"ResolutionUnit           :", 296}, {"XResolution              :", 282},
        {"YResolution              :", 283}, {"RowsPerStrip             :", 278},
        {"StripOffsets             :", 273}, {"StripByteCounts          :", 279},
        {"BitsPerSample            :", 258}, {"SamplesPerPixel          :", 277}};
    // The numbers are shown as they sit in the entry. For values too long for it, such as
    // XResolution or the three BitsPerSample of an RGB picture, that is their file offset.
    for (const auto& [label, tag] : kShown)
        comment(f, label, GetTiffTagValue(tag, entries));
    const std::string spp = GetTiffTagValue(277, entries);
    if (spp == "1")
        f.PiCount = 1;
    else if (spp == "3")
        f.PiCount = 3;
    else
        throw KovError(1006, "SamplesPerPixel enthält einen ungültigen Wert!");
    comment(f, "DateTime                 :", asciiTag(306, entries, src));
    comment(f, "Software                 :", asciiTag(305, entries, src));
    AddComment(f, asciiTag(33432, entries, src));

    const uint32_t height = tagValue(257, entries);
    const uint32_t width = tagValue(256, entries);
    // The tags are unsigned, but the frame keeps signed sizes; a larger value would turn negative
    // in the casts below.
    if (height > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) ||
        width > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
        throw KovError(err::Overflow, "Überlauf");
    f.Height = static_cast<int32_t>(height);
    f.Width = static_cast<int32_t>(width);

    // The samples are read as one continuous run. With a single strip the entry holds the offset
    // itself, with several it would hold the offset of a list.
    if (const TiffEntry* strips = findTag(273, entries); strips && strips->count > 1)
        throw KovError(1011, "TIFF mit mehreren Strips werden nicht unterstützt");

    Layout l;
    l.width = f.Width;
    l.height = f.Height;
    const uint32_t bits = tagValue(258, entries);
    // A missing or zero byte count is replaced below by the computed size. The product is formed
    // in 64 bits: both sides are below 2^31, so even three bytes per pixel stay below 2^64.
    uint64_t byteCount = tagValue(279, entries);
    if (f.PiCount == 1) {
        if (bits != 8 && bits != 16)
            throw KovError(1003, "Es können nur 8 uns 16Bit TIFF geladen werden!");
        l.bytesPerSample = static_cast<int>(bits / 8);
        if (byteCount == 0)
            byteCount = uint64_t{width} * height * static_cast<uint64_t>(l.bytesPerSample);
    } else {
        // Three samples per pixel: BitsPerSample holds the offset of three values.
        const TiffEntry* e = findTag(258, entries);
        // Assumed when the tag is missing or its offset lies outside the file. Otherwise the first
        // value decides; up to two SHORT values still fit in the entry, the first in its lower
        // half.
        uint32_t first = 8;
        if (e && e->count == 1)
            first = e->value;
        else if (e && e->count <= 2)
            first = e->value & 0xFFFF;
        else if (e && src.fits(e->value, 2)) {
            src.seek(e->value);
            first = src.u16();
        }
        if (first != 8)
            throw KovError(1003, "Es können nur 8 uns 16Bit TIFF geladen werden!");
        l.bytesPerSample = 3;
        if (byteCount == 0)
            byteCount = uint64_t{width} * height * 3;
    }
    // Keeps the row size in readSamples above zero and lets Height * 3 fit 32 bits, which allows
    // 715827882 rows per plane.
    if (f.Width <= 0 || f.Height <= 0 ||
        (f.PiCount == 3 && f.Height > std::numeric_limits<int32_t>::max() / 3))
        throw KovError(ErrSubscriptOutOfRange, TextSubscriptOutOfRange);
    l.offset = tagValue(273, entries);
    l.needed = uint64_t{width} * height * static_cast<uint64_t>(l.bytesPerSample);
    // Together with the next check this proves that the needed samples lie within the file, before
    // any pixel memory is requested.
    if (!src.fits(l.offset, byteCount))
        throw KovError(ErrInputPastEnd, TextInputPastEnd);
    if (byteCount < l.needed)
        throw KovError(ErrSubscriptOutOfRange, TextSubscriptOutOfRange);

    // From here on f.Height counts the rows of all planes, while l.height stays at one plane.
    f.resizePictureForOverwrite(f.Width, f.Height * f.PiCount); // Height: all planes
    if (f.BSCALE == 0)
        f.BSCALE = 1;
    f.PicType = pictype::Single;
    f.BytesPerPixel = 2;
    PictureStatistics stats(f.Pixels.size());
    std::optional<StarPeakSearch> search;
    // The search is given the address of the pixels, so it can be created only after the resize,
    // and the array must not be resized again until its peaks are taken.
    if (peaks)
        search.emplace(f.pixels(), f.Width, f.Height);
    // Clearing the pixels makes IsFrameEmpty true for this frame, so half-read memory is not
    // measured later; the exception goes on to ReadTIF.
    try {
        readSamples(f, l, src, stats, search ? &*search : nullptr);
    } catch (const std::exception&) {
        f.Pixels.clear(); // not all read, and the memory was not cleared
        throw;
    }
    f.BSCALE = 1;
    f.BZERO = 32768;
    setMaxMin(f, stats);
    // A search that did not get all its runs gives no result, and the caller's peaks stay empty.
    if (search && search->complete())
        *peaks = search->peaks();
}

} // namespace

std::string GetTiffTagValue(uint16_t tag, const std::vector<TiffEntry>& entries)
{
    const TiffEntry* e = findTag(tag, entries);
    // Widened to 64 bits so that large unsigned values do not show as negative numbers.
    return CStr(static_cast<int64_t>(e ? e->value : 0));
}

std::string GetTiffTagCount(uint16_t tag, const std::vector<TiffEntry>& entries)
{
    const TiffEntry* e = findTag(tag, entries);
    return CStr(static_cast<int64_t>(e ? e->count : 0));
}

void ReadTIF(CCDFrame& f, std::istream& in, std::optional<BoxPeaks>* peaks)
{
    // Marker and peaks are cleared before the first read, so a failure cannot leave those of an
    // earlier picture behind.
    f.ValidMarker = {0, 0};
    if (peaks)
        peaks->reset();
    try {
        ByteSource src(in);
        readTif(f, src, peaks);
        // Reached only when readTif returned without an exception.
        f.markValid();
    } catch (const KovError& e) {
        f.ValidMarker = {0, 0};
        ui().message(e.description());
    } catch (const std::exception& e) {
        f.ValidMarker = {0, 0};
        ui().message(e.what());
    }
}

} // namespace kov
