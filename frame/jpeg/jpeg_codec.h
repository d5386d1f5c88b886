#pragma once
// The small JPEG codec interface the JPEG files are written against: one
// parameter record, initialised, used for reading the parameters or the whole
// picture of a file or for writing a whole picture, and freed. Behind it is
// libjpeg-turbo (TurboJPEG). Return codes: 0 success, anything else a failure.
#include <cstdint>
#include <string>

namespace kov::jpeg {

inline constexpr int32_t kOk = 0;
// Codec failures (negative, reported as numbers).
inline constexpr int32_t kErrInit = -1;
inline constexpr int32_t kErrFile = -2;   // the file cannot be opened, read or written
inline constexpr int32_t kErrParams = -3; // a parameter of the record is not usable
inline constexpr int32_t kErrDecode = -4; // the data is no JPEG or damaged
inline constexpr int32_t kErrEncode = -5;

// Modes of read and write.
inline constexpr int32_t kReadParams = 0;
inline constexpr int32_t kReadWholeImage = 2;
inline constexpr int32_t kWriteWholeImage = 8;

// JPGColor values.
inline constexpr int32_t kColorYCbCr = 3;
inline constexpr int32_t kColorGrey = 4;

// The parameter record. The bitmap side has three channels in the order
// blue, green, red; a picture to write may also have four (blue, green, red
// and a byte that is ignored: a 32-bit picture in memory as it is, written
// without a copy). A negative DIBHeight means rows stored bottom-up.
struct CoreProperties {
    std::string JPGFile;
    int32_t JPGColor = 0;
    int32_t JPGWidth = 0;
    int32_t JPGHeight = 0;
    int32_t JPGChannels = 0;
    int32_t DIBWidth = 0;
    int32_t DIBHeight = 0;
    int32_t DIBPadBytes = 0;
    int32_t DIBChannels = 3;
    uint8_t* DIBBytes = nullptr;
    int32_t jquality = 75;
    // Codec state, owned between init and free.
    void* handle = nullptr;
};

int32_t init(CoreProperties& p);
int32_t read(CoreProperties& p, int32_t mode);
// Writes the whole picture into p.JPGFile, which is replaced whole or not at
// all (through a temporary file flushed to disk, platform/files).
int32_t write(CoreProperties& p, int32_t mode);
int32_t free(CoreProperties& p);

// Decoding from memory (the same checks as read).
int32_t readMemory(CoreProperties& p, const uint8_t* data, std::size_t size, int32_t mode);

} // namespace kov::jpeg
