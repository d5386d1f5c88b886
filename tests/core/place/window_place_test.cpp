// Window places: fitting into an area without going below a minimum, and a
// place that leaves another window's part visible.
#include <gtest/gtest.h>

#include "core/place/window_place.h"

namespace kov {
namespace {

TEST(WindowPlace, FitInsideMovesAndShrinksButNeverBelowTheMinimum)
{
    // The area covers x from 100 to 900 and y from 50 to 650. A window at x 700 that is 300 wide
    // would end at 1000, so it moves left by 100 to 600.
    const Rect area{100, 50, 800, 600};
    struct Case {
        const char* what;
        Rect r;
        int minWidth, minHeight;
        Rect expected;
    };
    // In the last case the minimum of 900 by 650 wins over the area's 800 by 600, so the result
    // sticks out by 100 and 50.
    const Case cases[] = {
        {"inside stays", {200, 100, 300, 200}, 0, 0, {200, 100, 300, 200}},
        {"past the right edge moves left", {700, 100, 300, 200}, 0, 0, {600, 100, 300, 200}},
        {"before the top left corner moves in", {0, 0, 300, 200}, 0, 0, {100, 50, 300, 200}},
        {"larger than the area shrinks to it", {0, 0, 1000, 900}, 0, 0, {100, 50, 800, 600}},
        {"larger than the area at its minimum: from the top left corner on",
         {500, 300, 1000, 700},
         900,
         650,
         {100, 50, 900, 650}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitInside(c.r, area, c.minWidth, c.minHeight), c.expected) << c.what;
}

TEST(WindowPlace, PlaceClearOfTakesTheNearestFreePlace)
{
    const Rect area{0, 0, 1440, 859};
    // Covers x from 20 to 400 and y from 520 to 635.
    const Rect buttons{20, 520, 380, 115}; // the exposure controls of a camera window
    struct Case {
        const char* what;
        Rect wanted, area, keep, expected;
    };
    // A gap of 4 is kept. Below means y 635 + 4 = 639, above means 520 - 4 - 213 = 303. From 600,
    // going down moves 39 and going up 297, so below wins.
    const Case cases[] = {
        {"clear already: only fitted", {900, 700, 390, 213}, area, buttons, {900, 646, 390, 213}},
        {"over the controls: below them is nearest", {0, 600, 390, 213}, area, buttons, {0, 639, 390, 213}},
        {"no room below: above them", {0, 500, 390, 213}, {0, 0, 500, 700}, buttons, {0, 303, 390, 213}},
        {"no room around at all: fitted where wanted",
         {0, 0, 390, 213},
         {0, 0, 400, 300},
         {0, 0, 400, 300},
         {0, 0, 390, 213}},
    };
    for (const Case& c : cases) {
        const Rect r = placeClearOf(c.wanted, c.area, c.keep);
        EXPECT_EQ(r, c.expected) << c.what;
        // Staying inside the area holds even where the kept part cannot be avoided.
        EXPECT_TRUE(contains(c.area, r)) << c.what;
    }
}

} // namespace
} // namespace kov
