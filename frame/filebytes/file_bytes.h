#pragma once
// Reading picture files without trusting them, and replacing files safely.
//
// ByteSource reads little-endian values from a stream whose length it knows, so
// a reader can check every size and offset from the file against what the file
// really holds before it allocates or reads anything. A read past the end
// raises error 62, a jump outside the file error 63. Pixel data come through
// read() into a small band buffer rather than from a memory mapping of the file:
// measured, a mapping read 2 to 4 times slower where the first access to each
// 4 KB page of it is costly (virtual machines with shadow page tables), and a
// file cut short while mapped ends the program (SIGBUS) instead of error 62.
//
// replaceFile and PictureFileWriter write a file's new contents into a
// temporary file beside it and rename that over the target once it is on disk
// (platform/files/atomic_file.h), so a failed save or a power cut never leaves
// a damaged file nor loses the old one.
#include <cstdint>
#include <istream>
#include <span>
#include <string>
#include <string_view>

#include "platform/files/atomic_file.h"

namespace kov {

inline constexpr int32_t ErrInputPastEnd = 62;
inline constexpr const char* TextInputPastEnd = "Einlesen hinter Dateiende";
inline constexpr int32_t ErrBadRecordNumber = 63;
inline constexpr const char* TextBadRecordNumber = "Falsche Datensatznummer";
inline constexpr int32_t ErrFileAccess = 75;
inline constexpr const char* TextFileAccess = "Fehler beim Zugriff auf Pfad/Datei";
inline constexpr int32_t ErrPathNotFound = 76;

class ByteSource {
public:
    // Measures the stream; the read position stays where it is.
    explicit ByteSource(std::istream& in);

    uint64_t length() const noexcept { return length_; }
    uint64_t position() const noexcept { return pos_; }
    uint64_t remaining() const noexcept { return length_ - pos_; }
    // True when count bytes from offset lie inside the file (no overflow).
    bool fits(uint64_t offset, uint64_t count) const noexcept
    {
        return offset <= length_ && count <= length_ - offset;
    }

    void seek(uint64_t offset);
    void read(void* dst, uint64_t count);
    std::string readText(uint64_t count);
    uint8_t u8();
    int16_t i16();
    uint16_t u16();
    int32_t i32();
    uint32_t u32();
    float f32();

private:
    std::istream& in_;
    uint64_t length_ = 0;
    uint64_t pos_ = 0;
};

// Little-endian appenders for building headers.
void putI16(std::string& out, int16_t v);
void putU16(std::string& out, uint16_t v);
void putI32(std::string& out, int32_t v);
void putU32(std::string& out, uint32_t v);
void putF32(std::string& out, float v);

// UTF-8 text as Windows-1252 bytes, at most maxChars characters; characters the
// code page lacks become "?".
std::string utf8ToCp1252(std::string_view text, size_t maxChars);

// Throws KovError (75) when the file cannot be written; the target is untouched then.
void replaceFile(const std::string& path, std::span<const std::string_view> pieces);

// The streaming form, for writers that produce a large file piece by piece
// through a small buffer. Every call throws KovError (75) on failure; a writer
// destroyed without commit() leaves the target untouched.
class PictureFileWriter {
public:
    explicit PictureFileWriter(const std::string& path);
    void write(std::string_view bytes);
    void write(const void* data, size_t size) { write({static_cast<const char*>(data), size}); }
    void commit();

private:
    [[noreturn]] void fail() const;
    std::string path_;
    AtomicFile file_;
};

} // namespace kov
