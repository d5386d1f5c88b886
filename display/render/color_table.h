#pragma once
// The display colour tables: single-plane pictures are shown through one
// program-wide table of 257 colours, entry k the colour of display level k
// (0 ... 255); entry 256 is never written and stays black (the renderer uses it
// for pixels that are not a number). The table is rebuilt from the table letter
// and the inversion flag only when either changed since the last build.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/program.h"

namespace kov {

struct PaletteEntry {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const PaletteEntry&) const = default;
};

inline constexpr int kPaletteEntries = 257;
using Palette = std::array<PaletteEntry, kPaletteEntries>;

// Display-range modes of the display panel and the frames.
namespace displayrange {
inline constexpr int32_t MaxMin = 0;
inline constexpr int32_t Automatic = 1;
inline constexpr int32_t Histogram = 2;
inline constexpr int32_t FullRange = 3;
} // namespace displayrange

// The display state shared by every picture-holding window.
struct DisplayState {
    Palette DisplayPalette{};
    std::string lastColTable; // letter and inversion of the last build
    bool lastInverse = false;
    bool builtOnce = false;
};

inline DisplayState& displayState()
{
    return program().get<DisplayState>();
}

// Writes the table of `letter` ("S", "G", "R", "Z", "F", "E"; anything else is
// drawn as "S") into `palette`, inverted or not. Entry 256 is left alone.
void buildPalette(std::string_view letter, bool inverse, Palette& palette);

// Rebuilds DisplayPalette from the settings' ColTable and Inverse when they
// differ from the last build (the letter compared exactly). True when rebuilt.
bool BuildColorTable();

// The colour-table menu item that shows `letter` ticked ("mnuColBW" for any
// letter that is not one of the other five).
std::string colTableMenuItem(std::string_view letter);

// SetColMenuFlag without the menu: stores the letter in the settings' ColTable
// and returns the menu item to tick.
std::string SetColMenuFlag(const std::string& letter);

} // namespace kov
