/*
 * Reads and writes JPEG pictures through TurboJPEG and reports the outcome as return codes.
 * Between init and free the record's handle owns a State with the codec handles and the compressed
 * file. Reading normally takes two calls: the first fills in the picture's size and keeps the
 * compressed bytes, then the caller provides a bitmap of that size, and the second decodes into
 * it. Writing needs no read before it, and the bitmap memory belongs to the caller throughout.
 */
#include "frame/jpeg/jpeg_codec.h"

#include "platform/files/atomic_file.h"

#include <cstdlib>
#include <fstream>
#include <limits>
#include <vector>

#include <turbojpeg.h>

namespace kov::jpeg {
namespace {

// Larger files are no picture this program could hold anyway.
constexpr std::streamoff kMaxFileBytes = std::streamoff{1} << 30;

// The codec handles are made on first use, so a record that only reads never creates a compressor.
// There is no destructor for them; free must destroy both before deleting the State.
struct State {
    tjhandle dec = nullptr;
    tjhandle enc = nullptr;
    std::vector<uint8_t> data; // the compressed file, kept from the parameters to the whole picture
};

// The number of rows of a DIBHeight of either sign.
int32_t rowsOf(int32_t dibHeight)
{
    // The smallest value has no positive counterpart, and negating it would overflow. The 0
    // returned instead is refused by the checks in readWhole and write.
    if (dibHeight == std::numeric_limits<int32_t>::min())
        return 0;
    return dibHeight < 0 ? -dibHeight : dibHeight;
}

State* state(CoreProperties& p)
{
    return static_cast<State*>(p.handle);
}

bool readFileBytes(const std::string& path, std::vector<uint8_t>& out)
{
    // Opened at the end, so that tellg gives the file size at once.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    // Also catches a failed tellg, which returns -1.
    if (size <= 0 || size > kMaxFileBytes)
        return false;
    out.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()), size));
}

int32_t readParams(CoreProperties& p, State& s)
{
    if (!s.dec)
        s.dec = tjInitDecompress();
    if (!s.dec)
        return kErrInit;
    // TurboJPEG takes the size as unsigned long, which has only 32 bits on some platforms, so the
    // cast below must not lose anything.
    if (s.data.empty() || s.data.size() > static_cast<std::size_t>(std::numeric_limits<unsigned long>::max()))
        return kErrDecode;
    int width = 0, height = 0, subsamp = 0, colorspace = 0;
    if (tjDecompressHeader3(s.dec, s.data.data(), static_cast<unsigned long>(s.data.size()), &width, &height,
                            &subsamp, &colorspace) != 0)
        return kErrDecode;
    if (width <= 0 || height <= 0)
        return kErrDecode;
    p.JPGWidth = width;
    p.JPGHeight = height;
    p.JPGChannels =
        colorspace == TJCS_GRAY ? 1 : (colorspace == TJCS_CMYK || colorspace == TJCS_YCCK ? 4 : 3);
    return kOk;
}

int32_t readWhole(CoreProperties& p, State& s)
{
    if (!s.dec || s.data.empty())
        return kErrDecode;
    const int32_t rows = rowsOf(p.DIBHeight);
    // The bitmap must have exactly the size found by readParams, the rows compared without their
    // sign. The memory behind DIBBytes must hold rows times pitch bytes; its length is not known
    // here.
    if (!p.DIBBytes || p.DIBChannels != 3 || p.DIBPadBytes < 0 || p.DIBWidth != p.JPGWidth ||
        rows != p.JPGHeight || p.DIBWidth <= 0)
        return kErrParams;
    // Bytes from one row to the next: 101 pixels with 1 pad byte give 303 + 1 = 304. Worked out in
    // 64 bits because a large width times 3 would overflow 32.
    const int64_t pitch = int64_t{p.DIBWidth} * 3 + p.DIBPadBytes;
    if (pitch > std::numeric_limits<int>::max())
        return kErrParams;
    // The first flag turns decoder warnings into failures, the second ends progressive files with
    // an excessive number of scans.
    int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
    if (p.DIBHeight < 0)
        flags |= TJFLAG_BOTTOMUP;
    // A damaged stream (also one that only warns, such as a truncated file) is
    // a failure: the bitmap's content is then not defined.
    if (tjDecompress2(s.dec, s.data.data(), static_cast<unsigned long>(s.data.size()), p.DIBBytes, p.DIBWidth,
                      static_cast<int>(pitch), rows, TJPF_BGR, flags) != 0)
        return kErrDecode;
    return kOk;
}

} // namespace

int32_t init(CoreProperties& p)
{
    // A second init would overwrite the handle and lose the State it owns, so free has to come
    // first.
    if (p.handle)
        return kErrInit;
    p.handle = new (std::nothrow) State;
    return p.handle ? kOk : kErrInit;
}

int32_t read(CoreProperties& p, int32_t mode)
{
    State* s = state(p);
    if (!s)
        return kErrInit;
    if (mode == kReadParams) {
        // Dropped first, so that when the new file cannot be opened a later whole read does not
        // decode the previous one.
        s->data.clear();
        if (!readFileBytes(p.JPGFile, s->data))
            return kErrFile;
        return readParams(p, *s);
    }
    if (mode == kReadWholeImage) {
        // Without an earlier parameter read the file is loaded here, and the bitmap fields must
        // already fit it. With one, the kept bytes are used and a changed JPGFile has no effect.
        if (s->data.empty()) {
            if (!readFileBytes(p.JPGFile, s->data))
                return kErrFile;
            if (const int32_t rc = readParams(p, *s); rc != kOk)
                return rc;
        }
        return readWhole(p, *s);
    }
    return kErrParams;
}

int32_t readMemory(CoreProperties& p, const uint8_t* data, std::size_t size, int32_t mode)
{
    State* s = state(p);
    if (!s)
        return kErrInit;
    if (mode == kReadParams) {
        // Copied into the State, so the caller's buffer is not needed for the second call.
        s->data.assign(data, data + size);
        return readParams(p, *s);
    }
    // Ignores data and size and decodes what an earlier parameter call kept; with nothing kept, it
    // returns kErrDecode.
    if (mode == kReadWholeImage)
        return readWhole(p, *s);
    return kErrParams;
}

int32_t write(CoreProperties& p, int32_t mode)
{
    State* s = state(p);
    if (!s)
        return kErrInit;
    if (mode != kWriteWholeImage)
        return kErrParams;
    const int32_t rows = rowsOf(p.DIBHeight);
    // The picture is written unscaled, so both sizes must agree, and 65535 is the largest side a
    // JPEG header can hold.
    if (!p.DIBBytes || p.DIBWidth <= 0 || rows <= 0 || p.DIBPadBytes < 0 || p.jquality < 1 ||
        p.jquality > 100 || p.JPGWidth != p.DIBWidth || p.JPGHeight != rows || p.DIBWidth > 65535 ||
        rows > 65535 || (p.DIBChannels != 3 && p.DIBChannels != 4))
        return kErrParams;
    const int64_t pitch = int64_t{p.DIBWidth} * p.DIBChannels + p.DIBPadBytes;
    if (pitch > std::numeric_limits<int>::max())
        return kErrParams;
    if (!s->enc)
        s->enc = tjInitCompress();
    if (!s->enc)
        return kErrInit;
    // Starting from a null pointer lets TurboJPEG allocate the output itself, which is why both
    // ways out below release it with tjFree.
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    int flags = 0;
    if (p.DIBHeight < 0)
        flags |= TJFLAG_BOTTOMUP;
    // Full chroma resolution: astronomical pictures carry fine coloured detail.
    const int format = p.DIBChannels == 4 ? TJPF_BGRX : TJPF_BGR;
    if (tjCompress2(s->enc, p.DIBBytes, p.DIBWidth, static_cast<int>(pitch), rows, format, &out, &outSize,
                    TJSAMP_444, p.jquality, flags) != 0) {
        tjFree(out);
        return kErrEncode;
    }
    // The file is replaced whole or not at all, and is on disk when this returns.
    const std::string_view pieces[] = {
        {reinterpret_cast<const char*>(out), static_cast<std::size_t>(outSize)}};
    // The piece only points into the TurboJPEG buffer, so the buffer may be released only after
    // the file is written.
    const bool ok = replaceFileContents(p.JPGFile, pieces);
    tjFree(out);
    return ok ? kOk : kErrFile;
}

int32_t free(CoreProperties& p)
{
    State* s = state(p);
    if (!s)
        return kErrInit;
    if (s->dec)
        tjDestroy(s->dec);
    if (s->enc)
        tjDestroy(s->enc);
    delete s;
    // Reset so that a second free returns kErrInit instead of deleting twice, and the record can
    // go through init again.
    p.handle = nullptr;
    return kOk;
}

} // namespace kov::jpeg
