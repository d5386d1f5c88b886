#pragma once
// The camera models as the two host plug-ins know them: chip size, the usable
// picture, pixel size and where the usable area starts in the camera's window
// command for each binning. The order (402, 261, 1603, 3200, 6303) is the
// plug-ins' own, not the order of the program's model registry.
#include <array>
#include <cstdint>

namespace kov::plugins {

struct AreaOffset {
    int32_t x, y; // first pixel and first line of the usable area, 1-based, binned
};

struct HostModel {
    const char* name;
    int32_t dialogId; // the setup dialog's radio button
    int32_t chipWidth, chipHeight;
    int32_t imageWidth, imageHeight;  // usable picture, unbinned
    double pixelSizeX, pixelSizeY;    // micrometres
    std::array<AreaOffset, 4> offset; // binning 1 to 4
};

inline constexpr int32_t kHostModelCount = 5;

inline constexpr std::array<HostModel, kHostModelCount> kHostModels{{
    {"TALVO402", 1000, 796, 520, 768, 512, 9.0, 9.0, {{{15, 5}, {8, 3}, {6, 3}, {4, 2}}}},
    {"TALVO261", 1001, 530, 520, 512, 512, 20.0, 20.0, {{{13, 5}, {7, 3}, {5, 2}, {4, 2}}}},
    {"TALVO1603", 1002, 1564, 1032, 1536, 1024, 9.0, 9.0, {{{15, 5}, {8, 3}, {6, 3}, {4, 2}}}},
    {"TALVO3200", 1003, 2267, 1510, 2184, 1472, 6.8, 6.8, {{{47, 35}, {24, 18}, {17, 13}, {12, 9}}}},
    {"TALVO6303", 1012, 3100, 2056, 3072, 2048, 9.0, 9.0, {{{17, 5}, {9, 3}, {6, 3}, {4, 2}}}},
}};

constexpr bool validHostModel(int64_t index)
{
    return index >= 0 && index < kHostModelCount;
}

} // namespace kov::plugins
