/*
 * Reads an uncompressed bitmap into a frame: the header fields in file order, then the size
 * checks, then the whole pixel block into memory, from where convert spreads it into float
 * samples. A colour picture becomes three planes one behind the other, red, green and blue, so its
 * pixel array is three times as high as the picture. ReadBMP clears the marker first and readBmp
 * sets it as its last step, so a refused or failed file leaves the frame unmarked.
 */
#include <limits>
#include <vector>

#include "core/entry/error_box.h"
#include "frame/bmp/bmp_format.h"
#include "frame/filebytes/file_bytes.h"
#include "frame/stats/frame_stats.h"
#include "platform/error.h"
#include "platform/services.h"

namespace kov {

namespace {

constexpr uint32_t kUncompressed = 0; // BI_RGB

// Converts the stored rows (bottom row first, each padded to 4 bytes) into the frame.
void convert(CCDFrame& f, int bits, const uint8_t* data, size_t stride, int32_t w, int32_t h)
{
    float* p = f.mutablePixels();
    const size_t width = static_cast<size_t>(w);
    const size_t plane = width * static_cast<size_t>(h);
    for (int32_t r = 0; r < h; ++r) {
        const uint8_t* s = data + static_cast<size_t>(r) * stride;
        // File row r becomes row r of each plane, so the bottom row stays first. Green and blue
        // lie one and two planes behind red.
        float* red = p + static_cast<size_t>(r) * width;
        float* green = red + plane;
        float* blue = green + plane;
        switch (bits) {
        case 4:
            // Two pixels share a byte, the left one in the high half: 0x3A gives 3, then 10.
            for (size_t x = 0; x < width; ++x)
                red[x] = static_cast<float>((x % 2 == 0) ? (s[x / 2] >> 4) : (s[x / 2] & 0x0F));
            break;
        case 8:
            for (size_t x = 0; x < width; ++x)
                red[x] = s[x];
            break;
        case 16:
            for (size_t x = 0; x < width; ++x) {
                // A little-endian word holds five bits per colour below an unused top bit: 0x7C00
                // gives red 31, green 0, blue 0. The samples stay in 0 ... 31 and are not
                // stretched to 255.
                const unsigned word = s[2 * x] + 256u * s[2 * x + 1];
                red[x] = static_cast<float>((word >> 10) & 31u);
                green[x] = static_cast<float>((word >> 5) & 31u);
                blue[x] = static_cast<float>(word & 31u);
            }
            break;
        default: // 24
            // The file stores each pixel as blue, green, red.
            for (size_t x = 0; x < width; ++x) {
                blue[x] = s[3 * x];
                green[x] = s[3 * x + 1];
                red[x] = s[3 * x + 2];
            }
            break;
        }
    }
}

void readBmp(CCDFrame& f, ByteSource& src)
{
    // Colour is assumed until the depth is known; a grey picture sets 1 further down.
    f.PiCount = 3;
    src.seek(0);
    src.u16(); // type, not tested
    src.u32(); // file size
    src.u16();
    src.u16();
    const uint32_t dataOffset = src.u32();
    src.u32(); // header size
    const int32_t width = src.i32();
    const int32_t height = src.i32();
    src.u16(); // planes
    const int bits = src.u16();
    const uint32_t compression = src.u32();
    f.Width = width;
    f.Height = height;
    if ((bits != 4 && bits != 8 && bits != 16 && bits != 24) || compression != kUncompressed) {
        ui().message("Unbekanntes BMP-Format!");
        return;
    }
    // Rows stored top down (negative height) and empty pictures have no place here.
    if (width <= 0 || height <= 0 || height > std::numeric_limits<int32_t>::max() / 3)
        throw KovError(ErrSubscriptOutOfRange, TextSubscriptOutOfRange);
    // Rounds the bits of a row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, and
    // (120 + 31) / 32 * 4 gives 16 bytes. In 64 bits neither this nor the total can overflow for
    // sizes that passed the check above.
    const uint64_t stride =
        (uint64_t{static_cast<uint32_t>(width)} * static_cast<uint64_t>(bits) + 31) / 32 * 4;
    const uint64_t total = stride * static_cast<uint64_t>(height);
    if (!src.fits(dataOffset, total))
        throw KovError(ErrInputPastEnd, TextInputPastEnd);

    src.seek(dataOffset);
    std::vector<uint8_t> data(static_cast<size_t>(total));
    src.read(data.data(), data.size());
    const bool grey = bits <= 8;
    // The height limit tested above keeps 3 * height within int32_t.
    f.resizePicture(width, grey ? height : 3 * height);
    f.BytesPerPixel = 2;
    f.PicType = pictype::Single;
    if (grey)
        f.PiCount = 1;
    convert(f, bits, data.data(), static_cast<size_t>(stride), width, height);
    f.BSCALE = 1;
    f.BZERO = 32768;
    setMaxMin(f);
    f.markValid();
}

} // namespace

void ReadBMP(CCDFrame& f, std::istream& in)
{
    f.ValidMarker = {0, 0};
    try {
        ByteSource src(in);
        readBmp(f, src);
    } catch (const KovError& e) {
        f.ValidMarker = {0, 0};
        ShowModuleError("ReadBMP", e.description());
    } catch (const std::exception& e) {
        f.ValidMarker = {0, 0};
        ShowModuleError("ReadBMP", e.what());
    }
}

} // namespace kov
