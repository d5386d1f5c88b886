// The pixel-correction reader on any bytes, then the set applied to a small
// frame: a damaged file may be refused, but never crash or write outside the
// frame.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "frame/pixkorr/pixkorr.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    kov::PixKorrSet set;
    try {
        kov::ReadPixKorrText(bytes, set, 64, 32);
    } catch (const kov::KovError&) {
        // refused as a whole; what was read so far is still a valid set
    }
    if (set.Points.size() > 32767 || set.Lines.size() > 32767)
        std::abort();
    kov::CCDFrame frame;
    frame.resizePicture(64, 32);
    const int16_t ox = size > 0 ? static_cast<int16_t>(data[0] % 8) : 0;
    const int16_t oy = size > 1 ? static_cast<int16_t>(data[1] % 8) : 0;
    try {
        const int32_t n = kov::applyPixKorrSet(set, frame, ox, oy);
        if (n < 0 || n > static_cast<int32_t>(set.Points.size() + set.Lines.size()))
            std::abort();
    } catch (const kov::KovError&) {
    }
    return 0;
}
