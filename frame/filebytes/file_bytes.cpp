/*
 * Reads little-endian values from a stream with every length checked first, converts UTF-8 to
 * Windows-1252, and writes files through a temporary one. The typed readers of ByteSource all go
 * through readValue and read, where the bounds check and the advance of pos_ sit. Between calls
 * pos_ mirrors the stream's own position, so nothing else may move the stream while a ByteSource
 * uses it. On the writing side the put functions append raw bytes to a string, and a
 * PictureFileWriter takes such pieces in order until commit.
 */
#include "frame/filebytes/file_bytes.h"

#include <bit>
#include <cstring>

#include "platform/error.h"

// readValue and put copy bytes without swapping them, so the host must have the byte order of the
// files.
static_assert(std::endian::native == std::endian::little, "picture files are little-endian");

namespace kov {

ByteSource::ByteSource(std::istream& in) : in_(in)
{
    // tellg gives -1 on a failed or unseekable stream; that must be caught before the casts, which
    // would turn it into a huge unsigned length.
    const auto here = in_.tellg();
    in_.seekg(0, std::ios::end);
    const auto end = in_.tellg();
    in_.seekg(here);
    if (here < 0 || end < 0 || end < here || !in_)
        throw KovError(ErrFileAccess, TextFileAccess);
    length_ = static_cast<uint64_t>(end);
    pos_ = static_cast<uint64_t>(here);
}

void ByteSource::seek(uint64_t offset)
{
    // An offset equal to length_ is allowed: it is the end of the file, where only reads of 0
    // bytes succeed.
    if (offset > length_)
        throw KovError(ErrBadRecordNumber, TextBadRecordNumber);
    // A short read leaves the fail bit set, and seekg does nothing while it is set.
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset));
    if (!in_)
        throw KovError(ErrFileAccess, TextFileAccess);
    pos_ = offset;
}

void ByteSource::read(void* dst, uint64_t count)
{
    if (count > remaining())
        throw KovError(ErrInputPastEnd, TextInputPastEnd);
    if (count == 0)
        return;
    in_.read(static_cast<char*>(dst), static_cast<std::streamsize>(count));
    // The stream can still deliver less than was measured, for example when the file was cut short
    // meanwhile. pos_ then keeps its old value, and a seek is needed before reading on.
    if (static_cast<uint64_t>(in_.gcount()) != count)
        throw KovError(ErrInputPastEnd, TextInputPastEnd);
    pos_ += count;
}

std::string ByteSource::readText(uint64_t count)
{
    // Checked here as well as in read, so that a false count from a file raises the error before
    // memory is allocated for it.
    if (count > remaining())
        throw KovError(ErrInputPastEnd, TextInputPastEnd);
    std::string s(static_cast<size_t>(count), '\0');
    read(s.data(), count);
    return s;
}

namespace {
template <typename T> T readValue(ByteSource& src)
{
    T v{};
    src.read(&v, sizeof v);
    return v;
}
template <typename T> void put(std::string& out, T v)
{
    char b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    out.append(b, sizeof v);
}
} // namespace

uint8_t ByteSource::u8()
{
    return readValue<uint8_t>(*this);
}
int16_t ByteSource::i16()
{
    return readValue<int16_t>(*this);
}
uint16_t ByteSource::u16()
{
    return readValue<uint16_t>(*this);
}
int32_t ByteSource::i32()
{
    return readValue<int32_t>(*this);
}
uint32_t ByteSource::u32()
{
    return readValue<uint32_t>(*this);
}
float ByteSource::f32()
{
    return readValue<float>(*this);
}

void putI16(std::string& out, int16_t v)
{
    put(out, v);
}
void putU16(std::string& out, uint16_t v)
{
    put(out, v);
}
void putI32(std::string& out, int32_t v)
{
    put(out, v);
}
void putU32(std::string& out, uint32_t v)
{
    put(out, v);
}
void putF32(std::string& out, float v)
{
    put(out, v);
}

namespace {
// Code points of Windows-1252 bytes 0x80 ... 0x9F (0 where the code page has none).
constexpr char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Bytes below 0x80 and from 0xA0 up equal their code points; the rest is searched in kHigh. U+201C
// stands at index 19 and gives 0x93.
char cp1252Of(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] != 0 && kHigh[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}
} // namespace

std::string utf8ToCp1252(std::string_view text, size_t maxChars)
{
    std::string out;
    size_t i = 0;
    // Each turn appends exactly one byte, so out.size() is also the number of characters written.
    while (i < text.size() && out.size() < maxChars) {
        const auto b = static_cast<unsigned char>(text[i]);
        int len = 1;
        char32_t c = b;
        if (b >= 0xF0 && b < 0xF8) {
            len = 4;
            c = b & 0x07;
        } else if (b >= 0xE0) {
            len = 3;
            c = b & 0x0F;
        } else if (b >= 0xC0) {
            len = 2;
            c = b & 0x1F;
        } else if (b >= 0x80) {
            len = 0; // a stray continuation byte
        }
        // A sequence cut off by the end of the text gives "?" for its first byte only; the bytes
        // after it are then judged as stray ones.
        if (len == 0 || i + static_cast<size_t>(len) > text.size()) {
            out.push_back('?');
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto cb = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            ok = ok && (cb & 0xC0) == 0x80;
            // Each continuation byte adds six bits: E2 82 AC starts with 2, becomes 0x82, then
            // 0x20AC, which cp1252Of turns into 0x80.
            c = (c << 6) | (cb & 0x3F);
        }
        out.push_back(ok ? cp1252Of(c) : '?');
        // After a malformed sequence only the lead byte is skipped, so a normal character right
        // behind it is kept.
        i += ok ? static_cast<size_t>(len) : 1;
    }
    return out;
}

PictureFileWriter::PictureFileWriter(const std::string& path) : path_(path), file_(path)
{
    if (!file_.ok())
        fail();
}

void PictureFileWriter::fail() const
{
    throw KovError(ErrFileAccess,
                   std::string(TextFileAccess) + ": " + path_ + " (" + file_.errorText() + ")");
}

void PictureFileWriter::write(std::string_view bytes)
{
    if (!file_.write(bytes))
        fail();
}

void PictureFileWriter::commit()
{
    if (!file_.commit())
        fail();
}

void replaceFile(const std::string& path, std::span<const std::string_view> pieces)
{
    PictureFileWriter out(path);
    // An exception from write leaves before commit, so the target keeps its old contents.
    for (std::string_view piece : pieces)
        out.write(piece);
    out.commit();
}

} // namespace kov
