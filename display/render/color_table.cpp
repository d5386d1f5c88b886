#include "display/render/color_table.h"

#include "core/settings/settings.h"

namespace kov {
namespace {

// The colour of display level k (0 ... 255) of a table, not inverted.
PaletteEntry levelColour(char letter, int k)
{
    auto u8 = [](int v) { return static_cast<uint8_t>(v); };
    switch (letter) {
    case 'G':
        return {0, u8(k), 0};
    case 'R':
        return {u8(k), 0, 0};
    case 'Z': // black, red, yellow, white in three segments of 85 steps of 3
        if (k == 0)
            return {};
        if (k <= 85)
            return {u8(3 * k - 3), 0, 0};
        if (k <= 170)
            return {255, u8(3 * k - 258), 0};
        return {255, 255, u8(3 * k - 513)};
    case 'F': // black, blue, green, red, yellow, white in segments of 51 steps of 5
        if (k == 0)
            return {};
        if (k <= 51)
            return {0, 0, u8(5 * k - 5)};
        if (k <= 102)
            return {0, u8(5 * k - 260), u8(515 - 5 * k)};
        if (k <= 153)
            return {u8(5 * k - 515), u8(770 - 5 * k), 0};
        if (k <= 204)
            return {255, u8(5 * k - 770), 0};
        return {255, 255, u8(5 * k - 1025)};
    default: // "S" and "E" (whose top level is marked afterwards)
        return {u8(k), u8(k), u8(k)};
    }
}

char tableLetter(std::string_view letter)
{
    if (letter == "G" || letter == "R" || letter == "Z" || letter == "F" || letter == "E")
        return letter[0];
    return 'S';
}

} // namespace

void buildPalette(std::string_view letter, bool inverse, Palette& palette)
{
    const char t = tableLetter(letter);
    for (int k = 0; k <= 255; ++k)
        palette[inverse ? 255 - k : k] = levelColour(t, k);
    // The exposure test marks the top level pure red in both orientations.
    if (t == 'E')
        palette[255] = {255, 0, 0};
}

bool BuildColorTable()
{
    auto& s = settings();
    auto& d = displayState();
    if (d.builtOnce && s.ColTable == d.lastColTable && s.Inverse == d.lastInverse)
        return false;
    // The first build compares with the empty letter and "not inverted"; a
    // table that never was built is built anyway.
    d.builtOnce = true;
    d.lastColTable = s.ColTable;
    d.lastInverse = s.Inverse;
    buildPalette(s.ColTable, s.Inverse, d.DisplayPalette);
    return true;
}

std::string colTableMenuItem(std::string_view letter)
{
    if (letter == "R")
        return "mnuCollRot";
    if (letter == "G")
        return "mnuColGreen";
    if (letter == "F")
        return "mnuColFalschFarben";
    if (letter == "Z")
        return "mnuColZunder";
    if (letter == "E")
        return "mnuColExposerTest";
    return "mnuColBW";
}

std::string SetColMenuFlag(const std::string& letter)
{
    settings().ColTable = letter;
    return colTableMenuItem(letter);
}

} // namespace kov
