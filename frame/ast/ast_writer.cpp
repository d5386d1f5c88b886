#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "core/entry/error_box.h"
#include "core/numtext/numtext.h"
#include "frame/ast/ast_format.h"
#include "frame/filebytes/file_bytes.h"
#include "frame/kernels/kernels.h"
#include "platform/error.h"
#include "platform/services.h"

namespace kov {

std::string astHeaderBytes(const CCDFrame& f)
{
    std::string h;
    h.reserve(AstHeaderSize);
    auto f32 = [&h](double v) { putF32(h, static_cast<float>(v)); };
    putI32(h, f.Width);
    putI32(h, f.Height);
    putI32(h, f.BytesPerPixel);
    putI32(h, f.CaptureCode);
    putI32(h, f.PicType);
    putI32(h, f.HeaderFlags);
    f32(f.DateObs);
    f32(f.UT);
    f32(f.STARTIME);
    f32(f.JD);
    putI32(h, f.AstroSpare1);
    putI32(h, f.AstroSpare2);
    putI32(h, f.AstroFlags);
    f32(f.ImagRot);
    f32(f.CDELT1);
    putI32(h, f.XPIXSZ);
    putI32(h, f.YPIXSZ);
    f32(f.Rektas);
    f32(f.Deklin);
    f32(f.Longitude);
    f32(f.Latitude);
    putI32(h, f.DisplaySpare1);
    putF32(h, f.Max);
    putF32(h, f.Min);
    putI32(h, f.DisplaySpare2);
    putI32(h, f.DisplaySpare3);
    putI32(h, f.DisplaySpare4);
    putI32(h, f.DisplaySpare4);
    putI32(h, f.ExpFlags);
    putI32(h, f.CamModel);
    putF32(h, f.EXPOSURE);
    putF32(h, f.EXPTRANS);
    putF32(h, f.RELTEMP);
    putI32(h, f.PiCount);
    putI32(h, f.PiCount);
    for (int32_t v : f.AstSpare)
        putI32(h, v);
    putI32(h, f.TailSpare1);
    putI32(h, f.TailSpare2);
    putI32(h, f.ValidMarker[0]);
    putI32(h, f.ValidMarker[1]);
    for (int i = 1; i <= AstCommentLines; ++i) {
        const bool has = i <= f.CommentCount && static_cast<size_t>(i) < f.CommentLines.size();
        std::string line = has ? utf8ToCp1252(f.CommentLines[static_cast<size_t>(i)], AstCommentWidth) : "";
        line.resize(AstCommentWidth, ' ');
        h += line;
    }
    return h;
}

namespace {

// Samples converted at a time: small enough to stay in the processor's cache
// between the conversion and the copy into the file.
constexpr size_t kChunkPixels = size_t{64} << 10;

// 8-bit samples: rounded halves to even; a value outside 0 ... 255 is an overflow.
void byteSamples(const float* p, size_t n, char* out)
{
    bool ok = true;
    for (size_t i = 0; i < n; ++i) {
        const float r = std::nearbyint(p[i]);
        ok &= (r >= 0.0f && r <= 255.0f);
        out[i] = static_cast<char>(static_cast<uint8_t>(ok ? r : 0.0f));
    }
    if (!ok)
        throw KovError(err::Overflow, "Überlauf");
}

// The samples of the storage type after the header, converted a chunk at a
// time: 16-bit samples clipped to 0 ... 65535 (NaN as 0), rounded halves to
// even and stored as the signed word of the same bits, so 40000 is stored as
// -25536; single values as they are.
void writeSamples(PictureFileWriter& out, const float* p, size_t n, int32_t type)
{
    if (type == pictype::Single || type == pictype::Normalized) {
        out.write(p, n * sizeof(float));
        return;
    }
    const bool words = type == pictype::Word || type == pictype::Word2;
    std::vector<char> buffer(std::min(n, kChunkPixels) * (words ? 2 : 1));
    for (size_t start = 0; start < n; start += kChunkPixels) {
        const size_t m = std::min(kChunkPixels, n - start);
        if (words)
            Float2WordRun(p + start, m, 1.0f, reinterpret_cast<uint8_t*>(buffer.data()));
        else
            byteSamples(p + start, m, buffer.data());
        out.write(buffer.data(), m * (words ? 2 : 1));
    }
}

} // namespace

bool WriteJBQ(CCDFrame& frame, const std::string& path)
{
    try {
        SetHeaderFlags(frame);
        const std::string header = astHeaderBytes(frame);
        const int32_t type = frame.PicType;
        const bool hasSamples = type == pictype::Byte || type == pictype::Byte2 || type == pictype::Word ||
                                type == pictype::Word2 || type == pictype::Single ||
                                type == pictype::Normalized;
        if (hasSamples && !frame.sizeMatchesPixels())
            throw KovError(err::HeaderOrFile, "Es ist kein Bild im Speicher!");

        PictureFileWriter out(path);
        out.write(header);
        if (hasSamples)
            writeSamples(out, frame.pixels(), frame.Pixels.size(), type);
        out.commit();
        if (type != pictype::None && !hasSamples) {
            // The header alone is on disk; the picture is not saved.
            ui().message("Type " + CStr(type) + " noch nicht realisiert!");
            return false;
        }
        return true;
    } catch (const KovError& e) {
        ShowModuleError("WriteJBQ", e.description());
    } catch (const std::exception& e) {
        ShowModuleError("WriteJBQ", e.what());
    }
    return false;
}

} // namespace kov
