#include <algorithm>
#include <limits>
#include <vector>

#include "core/entry/error_box.h"
#include "frame/ast/ast_format.h"
#include "frame/filebytes/file_bytes.h"
#include "frame/kernels/kernels.h"
#include "frame/stats/frame_stats.h"
#include "platform/error.h"
#include "platform/ini/text_encoding.h"
#include "platform/services.h"

namespace kov {

namespace {

// Bytes per stored sample of a storage type that has pixel data, else 0.
int sampleBytes(int32_t type)
{
    switch (type) {
    case pictype::Byte:
    case pictype::Byte2:
        return 1;
    case pictype::Word:
    case pictype::Word2:
        return 2;
    case pictype::Single:
    case pictype::Normalized:
        return 4;
    default:
        return 0;
    }
}

// The pixel array for the header's size, once the file is known to hold all of
// its samples: a size that is not positive or data shorter than announced is an
// error before anything is allocated. Not cleared: every pixel is read.
void allocateChecked(CCDFrame& f, const ByteSource& src, int bytes)
{
    if (f.Width <= 0 || f.Height <= 0)
        throw KovError(ErrSubscriptOutOfRange, TextSubscriptOutOfRange);
    const uint64_t count = static_cast<uint64_t>(f.Width) * static_cast<uint64_t>(f.Height);
    if (count > src.remaining() / static_cast<uint64_t>(bytes))
        throw KovError(ErrInputPastEnd, TextInputPastEnd);
    f.Pixels.allocateForOverwrite(f.Width, f.Height);
}

void readHeaderRest(CCDFrame& f, ByteSource& src, std::array<int32_t, 2>& marker)
{
    f.HeaderFlags = src.i32();
    f.DateObs = src.f32();
    f.UT = src.f32();
    f.STARTIME = src.f32();
    f.JD = src.f32();
    f.AstroSpare1 = src.i32();
    f.AstroSpare2 = src.i32();
    f.AstroFlags = src.i32();
    f.ImagRot = src.f32();
    f.CDELT1 = src.f32();
    f.XPIXSZ = src.i32();
    f.YPIXSZ = src.i32();
    f.Rektas = src.f32();
    f.Deklin = src.f32();
    f.Longitude = src.f32();
    f.Latitude = src.f32();
    f.DisplaySpare1 = src.i32();
    f.Max = src.f32();
    f.Min = src.f32();
    f.DisplaySpare2 = src.i32();
    f.DisplaySpare3 = src.i32();
    f.DisplaySpare4 = src.i32();
    f.DisplaySpare4 = src.i32(); // the second copy wins
    f.ExpFlags = src.i32();
    f.CamModel = src.i32();
    f.EXPOSURE = src.f32();
    f.EXPTRANS = src.f32();
    f.RELTEMP = src.f32();
    f.PiCount = src.i32();
    f.PiCount = src.i32(); // the second copy wins
    for (int32_t& v : f.AstSpare)
        v = src.i32();
    f.TailSpare1 = src.i32();
    f.TailSpare2 = src.i32();
    marker[0] = src.i32();
    marker[1] = src.i32();
    f.CommentCount = AstCommentLines;
    f.CommentLines.assign(AstCommentLines + 1, std::string());
    for (int i = 1; i <= AstCommentLines; ++i)
        f.CommentLines[static_cast<size_t>(i)] = cp1252ToUtf8(src.readText(AstCommentWidth));
}

// Samples read a band at a time, about this many pixels (the band's floats
// stay in the processor's cache while they are converted and measured).
constexpr size_t kBandPixels = size_t{16} << 10;

// The samples straight into the frame, band by band, each band measured for
// the statistics (and searched for the star, when asked) while it is in the
// cache. Nothing for a type without samples.
void readSamples(CCDFrame& f, ByteSource& src, PictureStatistics& stats, std::optional<BoxPeaks>* peaks)
{
    const int bytes = sampleBytes(f.PicType);
    if (bytes == 0 || (bytes == 4 && !(f.Width > 0 && f.Height > 0)))
        return;
    allocateChecked(f, src, bytes);
    float* p = f.mutablePixels();
    const size_t n = f.Pixels.size();
    std::optional<StarPeakSearch> search;
    if (peaks)
        search.emplace(p, f.Width, f.Height);
    std::vector<uint8_t> raw(bytes == 4 ? 0 : kBandPixels * static_cast<size_t>(bytes));
    // Pixels that were not all read are not kept (their memory was not cleared).
    try {
        for (size_t start = 0; start < n; start += kBandPixels) {
            const size_t m = std::min(kBandPixels, n - start);
            if (bytes == 4) {
                src.read(p + start, m * sizeof(float));
            } else {
                src.read(raw.data(), m * static_cast<size_t>(bytes));
                // A 16-bit sample is stored signed; + 65536 when negative is the same
                // bits read unsigned.
                if (bytes == 2)
                    Word2FloatRun(raw.data(), m, p + start);
                else
                    Byte2FloatRun(raw.data(), m, p + start);
            }
            stats.add(p + start, m, start);
            if (search)
                search->add(start, m);
        }
        if (search && search->complete())
            *peaks = search->peaks();
    } catch (const std::exception&) {
        f.Pixels.clear();
        throw;
    }
}

void readPixels(CCDFrame& f, ByteSource& src, PictureStatistics& stats, std::optional<BoxPeaks>* peaks)
{
    readSamples(f, src, stats, peaks);
    if (sampleBytes(f.PicType) == 4) {
        if (f.PiCount == 3 || f.PiCount == 4) {
            if (!ui().askYesNo("Wollen Sie das Bild als Farbbild darstellen? "))
                f.PiCount = 1;
        } else {
            f.PiCount = 1;
        }
    }
}

} // namespace

void ReadJBQ(CCDFrame& f, std::istream& in, std::optional<BoxPeaks>* peaks)
{
    f.ValidMarker = {0, 0};
    if (peaks)
        peaks->reset();
    try {
        ByteSource src(in);
        f.Height = src.i32();
        f.BytesPerPixel = src.i32();
        f.CaptureCode = src.i32();
        f.PicType = src.i32();
        if (f.PicType > 256) {
            ui().message("Kann Bildformat nicht erkennen!");
            return;
        }
        if (f.PicType >= 35) {
            ui().message("AST-Type Double , Complex und Custom werden noch nicht unterstützt!");
            return;
        }
        std::array<int32_t, 2> marker{};
        readHeaderRest(f, src, marker);
        PictureStatistics stats(static_cast<size_t>(std::max(f.Width, 0)) *
                                static_cast<size_t>(std::max(f.Height, 0)));
        readPixels(f, src, stats, peaks);
        setMaxMin(f, stats);
        if (f.MaxPix <= 1 && f.PicType == pictype::Single)
            f.PicType = pictype::Normalized;
        f.BZERO = 32768;
        f.BSCALE = f.PicType == pictype::Normalized ? 1.0f / 65536.0f : 1.0f;
        // Only a completely read file carries its marker into the frame.
        f.ValidMarker = marker;
    } catch (const KovError& e) {
        f.ValidMarker = {0, 0};
        if (peaks)
            peaks->reset();
        ShowModuleError("ReadJBQ", e.description());
    } catch (const std::exception& e) {
        f.ValidMarker = {0, 0};
        if (peaks)
            peaks->reset();
        ShowModuleError("ReadJBQ", e.what());
    }
}

} // namespace kov
