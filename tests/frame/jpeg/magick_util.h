#pragma once
// ImageMagick as the independent writer and reader of the picture files in
// the JPEG and bitmap tests (always called with an argument vector).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/frame/io/picture_test_util.h"

namespace kov::test {

// A top-down RGB picture, 3 bytes per pixel, no padding.
struct RgbPicture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    uint8_t at(int x, int y, int c) const { return rgb[(std::size_t(y) * w + x) * 3 + c]; }
};

// Writes a binary PPM (grey=false) or PGM (grey) of the picture.
inline void writePnm(const std::string& path, const RgbPicture& p, bool grey)
{
    std::string bytes =
        (grey ? "P5\n" : "P6\n") + std::to_string(p.w) + " " + std::to_string(p.h) + "\n255\n";
    for (std::size_t i = 0; i < p.rgb.size(); i += 3) {
        if (grey)
            bytes.push_back(static_cast<char>(p.rgb[i]));
        else
            bytes.append(reinterpret_cast<const char*>(&p.rgb[i]), 3);
    }
    writeFile(path, bytes);
}

// The file's pixels as ImageMagick decodes them (8-bit RGB), or nullopt.
inline std::optional<RgbPicture> magickDecode(const std::string& path)
{
    const auto size = runTool("identify", {"-format", "%w %h", path});
    if (!size || size->exitCode != 0)
        return std::nullopt;
    RgbPicture p;
    if (std::sscanf(size->out.c_str(), "%d %d", &p.w, &p.h) != 2)
        return std::nullopt;
    const auto raw = runTool("convert", {path, "-depth", "8", "rgb:-"});
    if (!raw || raw->exitCode != 0 || raw->out.size() != std::size_t(p.w) * p.h * 3)
        return std::nullopt;
    p.rgb.assign(raw->out.begin(), raw->out.end());
    return p;
}

// A smooth picture with some colour, the kind JPEG keeps within a few steps.
inline RgbPicture smoothPicture(int w, int h, bool grey)
{
    RgbPicture p{w, h, std::vector<uint8_t>(std::size_t(w) * h * 3)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int r = 40 + 150 * x / std::max(1, w - 1);
            const int g = grey ? r : 60 + 120 * y / std::max(1, h - 1);
            const int b = grey ? r : 200 - 100 * (x + y) / std::max(1, w + h - 2);
            uint8_t* px = &p.rgb[(std::size_t(y) * w + x) * 3];
            px[0] = uint8_t(r);
            px[1] = uint8_t(g);
            px[2] = uint8_t(b);
        }
    return p;
}

} // namespace kov::test
