#pragma once
// One pixel-correction set in memory: the defective pixels of one binning of
// the current camera, each with the neighbours whose mean replaces it. Rows and
// columns of the file are expanded into single line pixels when the file is
// read, so applying a set needs no range arithmetic. Coordinates count from 0.
#include <array>
#include <cstdint>
#include <vector>

namespace kov {

// A pixel replaced by the mean of its 1 to 4 neighbours.
struct PixKorrPoint {
    int16_t X = 0;
    int16_t Y = 0;
    int16_t Count = 0; // neighbours used, 1 to 4
    std::array<int16_t, 4> NX{};
    std::array<int16_t, 4> NY{};
};

// A pixel of a defective row or column, replaced by the mean of (X1, Y1) and (X2, Y2).
struct PixKorrLine {
    int16_t X = 0;
    int16_t Y = 0;
    int16_t X1 = 0;
    int16_t X2 = 0;
    int16_t Y1 = 0;
    int16_t Y2 = 0;
};

struct PixKorrSet {
    std::vector<PixKorrLine> Lines;
    std::vector<PixKorrPoint> Points;
    int16_t Width = 0; // from the file's "H" line
    int16_t Height = 0;

    int16_t LineCount() const noexcept { return static_cast<int16_t>(Lines.size()); }
    int16_t PointCount() const noexcept { return static_cast<int16_t>(Points.size()); }
    bool empty() const noexcept { return Lines.empty() && Points.empty(); }
    void clear()
    {
        Lines.clear();
        Points.clear();
        Width = 0;
        Height = 0;
    }
};

} // namespace kov
