/*
 * Checks how a table letter and an inversion flag become display colours. buildPalette fills a
 * palette handed to it, while BuildColorTable takes letter and flag from the program settings and
 * fills the shared display palette. The latter also reports whether it rebuilt, so the steps of
 * its test depend on their order. SetColMenuFlag is the writing side: it stores the letter in
 * those settings and returns the name of the menu item.
 */
#include <gtest/gtest.h>

#include "core/settings/settings.h"
#include "display/render/color_table.h"
#include "platform/program.h"

namespace kov {
namespace {

using E = PaletteEntry;

struct PaletteCase {
    const char* letter;
    bool inverse;
    int index;
    E colour;
};

class PaletteEntries : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteEntries, HoldTheTableColour)
{
    const auto& c = GetParam();
    Palette p{};
    buildPalette(c.letter, c.inverse, p);
    EXPECT_EQ(p[c.index], c.colour) << c.letter << (c.inverse ? " inverted" : "") << " entry " << c.index;
}

// The small s gets a name that differs from the capital by more than case: {"s", false, 200}
// becomes lower_s_200, and {"F", true, 254} becomes F_inv_254.
std::string caseName(const ::testing::TestParamInfo<PaletteCase>& info)
{
    const auto& c = info.param;
    return std::string(c.letter[0] == 's' ? "lower_s" : c.letter) + (c.inverse ? "_inv_" : "_") +
           std::to_string(c.index);
}

// The entries sit around the joints of the ramps. The Z values fit steps of 3 counted from entry
// 1, so 85 holds 3 * 84 = 252 and 86 starts the next channel at 0. F fits steps of 5: entry 51
// holds 5 * 50 = 250. Inversion takes the colour of 255 - index, except that E keeps red at 255.
// The letters s and X fall back to the grey ramp.
INSTANTIATE_TEST_SUITE_P(
    Tables, PaletteEntries,
    ::testing::Values(PaletteCase{"S", false, 0, {0, 0, 0}}, PaletteCase{"S", false, 255, {255, 255, 255}},
                      PaletteCase{"S", true, 0, {255, 255, 255}}, PaletteCase{"G", false, 100, {0, 100, 0}},
                      PaletteCase{"R", false, 7, {7, 0, 0}}, PaletteCase{"Z", false, 1, {0, 0, 0}},
                      PaletteCase{"Z", false, 85, {252, 0, 0}}, PaletteCase{"Z", false, 86, {255, 0, 0}},
                      PaletteCase{"Z", false, 170, {255, 252, 0}},
                      PaletteCase{"Z", false, 255, {255, 255, 252}}, PaletteCase{"F", false, 51, {0, 0, 250}},
                      PaletteCase{"F", false, 52, {0, 0, 255}}, PaletteCase{"F", false, 102, {0, 250, 5}},
                      PaletteCase{"F", false, 153, {250, 5, 0}}, PaletteCase{"F", false, 204, {255, 250, 0}},
                      PaletteCase{"F", false, 255, {255, 255, 250}},
                      PaletteCase{"F", true, 0, {255, 255, 250}}, PaletteCase{"F", true, 254, {0, 0, 0}},
                      PaletteCase{"F", true, 255, {0, 0, 0}}, PaletteCase{"E", false, 254, {254, 254, 254}},
                      PaletteCase{"E", false, 255, {255, 0, 0}}, PaletteCase{"E", true, 0, {255, 255, 255}},
                      PaletteCase{"E", true, 254, {1, 1, 1}}, PaletteCase{"E", true, 255, {255, 0, 0}},
                      PaletteCase{"s", false, 200, {200, 200, 200}},
                      PaletteCase{"X", true, 1, {254, 254, 254}}),
    caseName);

TEST(Palette, EntryTwoHundredFiftySixStaysBlackForEveryTable)
{
    for (const char* letter : {"S", "G", "R", "Z", "F", "E"}) {
        for (bool inv : {false, true}) {
            Palette p{};
            buildPalette(letter, inv, p);
            EXPECT_EQ(p[256], E{}) << letter << inv;
        }
    }
}

TEST(BuildColorTable, RebuildsOnlyWhenLetterOrInversionChanged)
{
    ScopedProgram program;
    auto& s = settings();
    // An empty letter is drawn as black and white from the very first build.
    EXPECT_TRUE(BuildColorTable());
    EXPECT_EQ(displayState().DisplayPalette[255], (E{255, 255, 255}));
    EXPECT_FALSE(BuildColorTable());
    s.ColTable = "F";
    EXPECT_TRUE(BuildColorTable());
    EXPECT_FALSE(BuildColorTable());
    s.Inverse = true;
    EXPECT_TRUE(BuildColorTable());
    EXPECT_EQ(displayState().DisplayPalette[0], (E{255, 255, 250}));
    s.ColTable = "f"; // compared exactly: rebuilt, drawn as "S"
    EXPECT_TRUE(BuildColorTable());
    // Inverse is still true from the step before, so the grey ramp starts at 255; table F would
    // have left blue at 250.
    EXPECT_EQ(displayState().DisplayPalette[0], (E{255, 255, 255}));
}

TEST(SetColMenuFlag, StoresTheLetterAsGivenAndTicksItsItem)
{
    ScopedProgram program;
    EXPECT_EQ(SetColMenuFlag("s"), "mnuColBW");
    EXPECT_EQ(settings().ColTable, "s");
    EXPECT_EQ(SetColMenuFlag("R"), "mnuCollRot");
    EXPECT_EQ(SetColMenuFlag("E"), "mnuColExposerTest");
}

} // namespace
} // namespace kov
