#include <cmath>
#include <string_view>
#include <vector>

#include "core/entry/error_box.h"
#include "core/numtext/numtext.h"
#include "frame/ast/ast_format.h"
#include "frame/filebytes/file_bytes.h"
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

// 8-bit samples: rounded halves to even; a value outside 0 ... 255 is an overflow.
std::string byteSamples(const float* p, size_t n)
{
    std::string out(n, '\0');
    bool ok = true;
    for (size_t i = 0; i < n; ++i) {
        const float r = std::nearbyint(p[i]);
        ok &= (r >= 0.0f && r <= 255.0f);
        out[i] = static_cast<char>(static_cast<uint8_t>(ok ? r : 0.0f));
    }
    if (!ok)
        throw KovError(err::Overflow, "Überlauf");
    return out;
}

// 16-bit samples: clipped to 0 ... 65535 (NaN as 0), rounded halves to even, and
// stored as the signed word of the same bits, so 40000 is stored as -25536.
std::string wordSamples(const float* p, size_t n)
{
    std::vector<uint16_t> w(n);
    for (size_t i = 0; i < n; ++i) {
        float v = p[i];
        v = v > 0.0f ? v : 0.0f; // also NaN
        v = v < 65535.0f ? v : 65535.0f;
        w[i] = static_cast<uint16_t>(std::nearbyint(v));
    }
    return std::string(reinterpret_cast<const char*>(w.data()), n * sizeof(uint16_t));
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

        const float* p = frame.pixels();
        const size_t n = hasSamples ? frame.Pixels.size() : 0;
        std::string samples;
        std::string_view data;
        if (type == pictype::Byte || type == pictype::Byte2) {
            samples = byteSamples(p, n);
            data = samples;
        } else if (type == pictype::Word || type == pictype::Word2) {
            samples = wordSamples(p, n);
            data = samples;
        } else if (hasSamples) {
            data = std::string_view(reinterpret_cast<const char*>(p), n * sizeof(float));
        }
        const std::string_view pieces[] = {header, data};
        replaceFile(path, pieces);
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
