#include <limits>
#include <vector>

#include "core/entry/error_box.h"
#include "frame/ast/ast_format.h"
#include "frame/filebytes/file_bytes.h"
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
// error before anything is allocated.
void allocateChecked(CCDFrame& f, const ByteSource& src, int bytes)
{
    if (f.Width <= 0 || f.Height <= 0)
        throw KovError(ErrSubscriptOutOfRange, TextSubscriptOutOfRange);
    const uint64_t count = static_cast<uint64_t>(f.Width) * static_cast<uint64_t>(f.Height);
    if (count > src.remaining() / static_cast<uint64_t>(bytes))
        throw KovError(ErrInputPastEnd, TextInputPastEnd);
    f.Pixels.allocate(f.Width, f.Height);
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

void readPixels(CCDFrame& f, ByteSource& src)
{
    const int bytes = sampleBytes(f.PicType);
    if (bytes == 1) {
        allocateChecked(f, src, 1);
        std::vector<uint8_t> raw(f.Pixels.size());
        src.read(raw.data(), raw.size());
        float* p = f.mutablePixels();
        for (size_t i = 0; i < raw.size(); ++i)
            p[i] = raw[i];
    } else if (bytes == 2) {
        allocateChecked(f, src, 2);
        std::vector<uint16_t> raw(f.Pixels.size());
        src.read(raw.data(), raw.size() * sizeof(uint16_t));
        float* p = f.mutablePixels();
        // The stored signed word + 65536 when negative: the same bits read unsigned.
        for (size_t i = 0; i < raw.size(); ++i)
            p[i] = raw[i];
    } else if (bytes == 4) {
        if (f.Width > 0 && f.Height > 0) {
            allocateChecked(f, src, 4);
            src.read(f.mutablePixels(), f.Pixels.size() * sizeof(float));
        }
        if (f.PiCount == 3 || f.PiCount == 4) {
            if (!ui().askYesNo("Wollen Sie das Bild als Farbbild darstellen? "))
                f.PiCount = 1;
        } else {
            f.PiCount = 1;
        }
    }
}

} // namespace

void ReadJBQ(CCDFrame& f, std::istream& in)
{
    f.ValidMarker = {0, 0};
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
        readPixels(f, src);
        setMaxMin(f);
        if (f.MaxPix <= 1 && f.PicType == pictype::Single)
            f.PicType = pictype::Normalized;
        f.BZERO = 32768;
        f.BSCALE = f.PicType == pictype::Normalized ? 1.0f / 65536.0f : 1.0f;
        // Only a completely read file carries its marker into the frame.
        f.ValidMarker = marker;
    } catch (const KovError& e) {
        f.ValidMarker = {0, 0};
        ShowModuleError("ReadJBQ", e.description());
    } catch (const std::exception& e) {
        f.ValidMarker = {0, 0};
        ShowModuleError("ReadJBQ", e.what());
    }
}

} // namespace kov
