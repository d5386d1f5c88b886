// The stars of the simulated sky on a chip: orientation, the same stars from
// any pointing, and their number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "platform/sky/star_field.h"

namespace kov::sky {
namespace {

const ChipArea kChip{1552, 1028, 16, 4, 3088, 2052}; // a 3072 x 2048 area around its middle

FieldView viewAt(double ra, double de, double angle = 0)
{
    FieldView v;
    v.ra = ra;
    v.de = de;
    v.angle = angle;
    v.scale = 0.93;
    return v;
}

TEST(StarField, NorthIsUpAndEastLeftAndTheAngleTurnsBoth)
{
    // 93 arcseconds are 100 pixels.
    struct Case {
        double angle, dRa, dDe, x, y;
    };
    for (const Case c : {Case{0, 0, 93, 1552, 928}, Case{0, 93, 0, 1452, 1028}, Case{90, 0, 93, 1652, 1028},
                         Case{90, 93, 0, 1552, 928}}) {
        const FieldView v = viewAt(10, 0, c.angle);
        double x = 0, y = 0;
        ASSERT_TRUE(skyToChip(v, kChip, 10 + c.dRa / 3600, c.dDe / 3600, x, y));
        EXPECT_NEAR(x, c.x, 1e-3) << c.angle;
        EXPECT_NEAR(y, c.y, 1e-3) << c.angle;
        double ra = 0, de = 0;
        chipToSky(v, kChip, x, y, ra, de);
        EXPECT_NEAR(ra, 10 + c.dRa / 3600, 1e-9);
        EXPECT_NEAR(de, c.dDe / 3600, 1e-9);
    }
}

// Every star of view b that view a also shows is one of a's stars, in the
// same place on the sky and as bright.
void expectSameStars(const FieldView& va, const std::vector<FieldStar>& a, const FieldView& vb,
                     const std::vector<FieldStar>& b)
{
    int matched = 0;
    for (const FieldStar& s : b) {
        double ra = 0, de = 0, x = 0, y = 0;
        chipToSky(vb, kChip, s.x, s.y, ra, de);
        if (!skyToChip(va, kChip, ra, de, x, y) || x < kChip.x0 || x >= kChip.x1 || y < kChip.y0 ||
            y >= kChip.y1)
            continue;
        const bool found = std::any_of(a.begin(), a.end(), [&](const FieldStar& t) {
            return std::fabs(t.x - x) < 0.02 && std::fabs(t.y - y) < 0.02 && t.flux == s.flux;
        });
        EXPECT_TRUE(found) << s.x << " " << s.y;
        matched += found;
    }
    EXPECT_GT(matched, 500);
}

TEST(StarField, TheSamePartOfTheSkyHoldsTheSameStars)
{
    // Moves of a few arcminutes, at the equator, far north, across 0 h where
    // the cells of right ascension wrap, and with the camera turned.
    struct Case {
        double ra, de, dRa, dDe, angle;
    };
    for (const Case c : {Case{40, 0, 0, 0.08, 0}, Case{40, 60, 0.15, 0, 0}, Case{0.05, 20, -0.1, 0.02, 0},
                         Case{359.97, -30, 0.06, -0.05, 25}}) {
        const FieldView va = viewAt(c.ra, c.de, c.angle);
        const FieldView vb = viewAt(std::fmod(c.ra + c.dRa + 360, 360), c.de + c.dDe, c.angle);
        std::vector<FieldStar> a, b;
        starsInField(va, kChip, a);
        starsInField(vb, kChip, b);
        expectSameStars(va, a, vb, b);
    }
}

TEST(StarField, TheDensityGivesTheNumberOfStarsAlsoNearThePole)
{
    const double arcmin2 = 3072.0 * 2048.0 * 0.93 * 0.93 / 3600;
    for (double de : {0.0, 45.0, -70.0, 89.95}) {
        std::vector<FieldStar> stars;
        starsInField(viewAt(123.4, de), kChip, stars);
        EXPECT_NEAR(static_cast<double>(stars.size()), arcmin2, 0.1 * arcmin2) << de;
        std::set<std::pair<float, float>> places;
        for (const FieldStar& s : stars)
            places.insert({s.x, s.y});
        EXPECT_EQ(places.size(), stars.size()) << de; // no cell drawn twice
    }
    FieldView none = viewAt(0, 0);
    none.density = 0;
    std::vector<FieldStar> stars{{1, 1, 1, 1}};
    starsInField(none, kChip, stars);
    EXPECT_TRUE(stars.empty());
}

} // namespace
} // namespace kov::sky
