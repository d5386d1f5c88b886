#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "frame/kernels/kernels.h"

using namespace kov;

namespace {

// A Gaussian star integrated over each pixel (as a chip sees it) on a sky with noise.
std::vector<float> star(int32_t w, int32_t h, double cx, double cy, double sigma, double amplitude,
                        double sky, double noise, unsigned seed)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> n(0.0, noise);
    auto edge = [&](double a, double c) { return std::erf((a - c) / (sigma * std::sqrt(2.0))); };
    const double norm = amplitude * 2 * 3.14159265358979 * sigma * sigma / 4;
    std::vector<float> p(static_cast<size_t>(w) * h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const double fx = edge(x + 0.5, cx) - edge(x - 0.5, cx);
            const double fy = edge(y + 0.5, cy) - edge(y - 0.5, cy);
            p[static_cast<size_t>(y) * w + x] = static_cast<float>(sky + norm * fx * fy + n(rng));
        }
    return p;
}

} // namespace

// Peak 5000 over a sky of 1000: a noise of 100 is a signal-to-noise ratio of 50
// at the peak; each case runs with five seeds.
TEST(GetFourierCenter, FindsSubPixelPositionsAtSignalToNoise50)
{
    struct Case {
        double x, y, sigma, noise;
        unsigned seed;
    };
    const Case cases[] = {
        {31.30, 30.80, 1.0, 100, 1},  {31.50, 32.50, 1.0, 100, 2},  {20.55, 40.12, 1.5, 100, 3},
        {40.91, 22.07, 1.5, 100, 4},  {32.00, 32.00, 2.0, 100, 5},  {28.25, 35.75, 2.5, 100, 6},
        {33.10, 29.40, 3.0, 100, 7},  {30.66, 33.33, 4.0, 100, 8},  {25.02, 38.98, 0.8, 100, 9},
        {36.49, 27.51, 2.0, 100, 10}, {12.70, 50.20, 1.5, 100, 11}, {31.30, 30.80, 2.0, 50, 12},
        {44.44, 19.19, 3.0, 50, 13},  {27.80, 36.10, 1.2, 25, 14},
    };
    double worst = 0;
    for (const Case& c : cases)
        for (unsigned s = 0; s < 5; ++s) {
            const auto p = star(64, 64, c.x, c.y, c.sigma, 5000, 1000, c.noise, c.seed * 100 + s);
            const StarCentre r = GetFourierCenter(p.data(), 64, 64);
            ASSERT_TRUE(r.found);
            const double err = std::hypot(r.x - c.x, r.y - c.y);
            worst = std::max(worst, err);
            EXPECT_LT(err, 0.05) << c.x << "," << c.y << " sigma " << c.sigma << " noise " << c.noise
                                 << " seed " << s << " got " << r.x << "," << r.y;
        }
    RecordProperty("worst_error_px", std::to_string(worst));
    std::printf("worst centre error %.4f px\n", worst);
}

TEST(GetFourierCenter, NoiselessStarIsExact)
{
    const auto p = star(48, 40, 17.37, 22.81, 1.8, 3000, 200, 0, 1);
    const StarCentre r = GetFourierCenter(p.data(), 48, 40);
    EXPECT_NEAR(r.x, 17.37, 0.002);
    EXPECT_NEAR(r.y, 22.81, 0.002);
}

TEST(GetFourierCenter, BrighterStarWinsOverAHotPixel)
{
    auto p = star(64, 64, 40.4, 12.6, 2.0, 2000, 500, 20, 3);
    p[10 * 64 + 10] = 60000.0f; // a single hot pixel
    const StarCentre r = GetFourierCenter(p.data(), 64, 64);
    EXPECT_NEAR(r.x, 40.4, 0.1);
    EXPECT_NEAR(r.y, 12.6, 0.1);
}

TEST(GetFourierCenter, NothingToFind)
{
    std::vector<float> flat(64 * 64, 100.0f);
    EXPECT_FALSE(GetFourierCenter(flat.data(), 64, 64).found);
    EXPECT_FALSE(GetFourierCenter(flat.data(), 2, 2).found);
}

TEST(GetFourierCenter, StarOnASinglePixelIsFound)
{
    // A sharply focused star lights one pixel; on a noisy sky it must still win.
    auto p = star(64, 64, 0, 0, 1.0, 0, 1000, 30, 5);
    p[37 * 64 + 21] = 9000.0f;
    const StarCentre r = GetFourierCenter(p.data(), 64, 64);
    ASSERT_TRUE(r.found);
    EXPECT_NEAR(r.x, 21.0, 0.05);
    EXPECT_NEAR(r.y, 37.0, 0.05);
}

// Light wider than any star holds no star: the centre is the peak's box, the
// same on every run. A broad star and a window too small for such light keep
// their centroid.
TEST(GetFourierCenter, LightWiderThanAStarIsCentredOnItsPeak)
{
    const int32_t w = 600, h = 400;
    // A flat: a smooth level brightest at (200, 150), off the middle, so a
    // centroid over the picture would lie elsewhere.
    std::vector<float> flat(static_cast<size_t>(w) * h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            flat[static_cast<size_t>(y) * w + x] =
                static_cast<float>(20000.0 - 0.02 * ((x - 200) * (x - 200) + (y - 150) * (y - 150)));
    // A dark: a bias level with a few counts of even noise, its brightest box
    // where the noise put it; and the same with a gentle gradient.
    std::mt19937 rng(21);
    std::uniform_int_distribution<int> noise(-12, 12);
    std::vector<float> dark(flat.size());
    for (float& v : dark)
        v = static_cast<float>(1000 + noise(rng));
    auto sloped = dark;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            sloped[static_cast<size_t>(y) * w + x] += static_cast<float>(0.05 * x + 0.03 * y);
    for (const auto& [name, p] : {std::pair{"flat", flat}, {"dark", dark}, {"sloped dark", sloped}}) {
        StarPeakSearch search(p.data(), w, h);
        search.add(0, p.size());
        const BoxPeaks& b = search.peaks();
        const StarCentre r = GetFourierCenter(p.data(), w, h);
        ASSERT_TRUE(r.found) << name;
        // The whole box decides where no box without its brightest pixel stands out.
        const bool whole = r.x == b.wholeX && r.y == b.wholeY;
        EXPECT_TRUE((r.x == b.x && r.y == b.y) || whole) << name << " got " << r.x << "," << r.y;
        if (std::string(name) == "flat") {
            EXPECT_EQ(r.x, 200.0);
            EXPECT_EQ(r.y, 150.0);
        }
    }

    // A star 40 px across at half its peak on the same large picture, and a
    // flat's level in a window of 100 x 100: both keep the centroid.
    const auto broad = star(w, h, 300.3, 200.6, 17.0, 3000, 1000, 10, 22);
    const StarCentre rb = GetFourierCenter(broad.data(), w, h);
    EXPECT_NEAR(rb.x, 300.3, 0.2);
    EXPECT_NEAR(rb.y, 200.6, 0.2);
    std::vector<float> window(100 * 100);
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = 0; x < 100; ++x)
            window[static_cast<size_t>(y) * 100 + x] =
                flat[static_cast<size_t>(y + 100) * w + x + 170]; // peak at (30, 50)
    const StarCentre rw = GetFourierCenter(window.data(), 100, 100);
    ASSERT_TRUE(rw.found);
    EXPECT_GT(rw.x, 31.0); // drawn toward the window's middle, off the peak
    EXPECT_NEAR(rw.y, 50.0, 0.1);
}

namespace {

// The box search as a plain loop over the finished picture: the first box (row by
// row, x fastest) with the largest sum without its brightest pixel, and with the
// largest whole sum.
BoxPeaks plainBoxSearch(const std::vector<float>& p, int32_t w, int32_t h)
{
    BoxPeaks r;
    for (int32_t y = 1; y < h - 1; ++y)
        for (int32_t x = 1; x < w - 1; ++x) {
            // Column sums first, then the three columns: the order the search adds in.
            float col[3], colTop[3];
            for (int32_t dx = -1; dx <= 1; ++dx) {
                const size_t i = static_cast<size_t>(x + dx);
                const float a = p[static_cast<size_t>(y - 1) * w + i], b = p[static_cast<size_t>(y) * w + i],
                            c = p[static_cast<size_t>(y + 1) * w + i];
                col[dx + 1] = a + b + c;
                colTop[dx + 1] = std::max(a, std::max(b, c));
            }
            const float sum = col[0] + col[1] + col[2];
            const float top = std::max(colTop[0], std::max(colTop[1], colTop[2]));
            if (sum - top > r.best) {
                r.best = sum - top;
                r.x = x;
                r.y = y;
            }
            if (sum > r.bestWhole) {
                r.bestWhole = sum;
                r.wholeX = x;
                r.wholeY = y;
            }
        }
    return r;
}

// Pieces of the picture as a reader hands them over: (first index, count).
using Pieces = std::vector<std::pair<size_t, size_t>>;

Pieces forwardPieces(size_t n, size_t size)
{
    Pieces out;
    for (size_t at = 0; at < n; at += size)
        out.emplace_back(at, std::min(size, n - at));
    return out;
}

Pieces backwardPieces(size_t n, size_t size)
{
    Pieces out = forwardPieces(n, size);
    std::reverse(out.begin(), out.end());
    return out;
}

} // namespace

// Searched while a reader fills the picture, band by band in any order, the
// boxes give the same peaks as the search over the finished picture, ties and
// all, and so the same centre.
TEST(StarPeakSearch, AnyOrderOfBandsFindsThePeaksOfTheWholePicture)
{
    const int32_t w = 37, h = 29;
    const size_t n = static_cast<size_t>(w) * h;
    std::vector<std::pair<std::string, std::vector<float>>> pictures;
    pictures.emplace_back("star", star(w, h, 20.3, 11.6, 1.5, 4000, 1000, 50, 3));
    pictures.emplace_back("flat", std::vector<float>(n, 100.0f));
    auto twins = std::vector<float>(n, 10.0f);
    twins[5 * w + 30] = twins[20 * w + 4] = 500.0f; // equal boxes: the first counts
    pictures.emplace_back("twins", twins);
    auto steps = star(w, h, 8, 8, 2, 3000, 500, 40, 9);
    for (float& v : steps)
        v = std::round(v / 200.0f) * 200.0f; // coarse values: many equal boxes
    pictures.emplace_back("steps", steps);
    auto holes = star(w, h, 25, 20, 1.2, 5000, 800, 30, 4);
    for (int32_t x = 0; x < w; ++x)
        holes[static_cast<size_t>(19) * w + x] = NAN; // a row without values through the star
    pictures.emplace_back("nan row", holes);

    for (const auto& [name, p] : pictures) {
        const BoxPeaks want = plainBoxSearch(p, w, h);
        for (const auto& [order, pieces] :
             {std::pair{"whole", forwardPieces(n, n)},
              {"forward 100", forwardPieces(n, 100)},
              {"rows bottom up", backwardPieces(n, static_cast<size_t>(w))},
              {"backward 3 rows", backwardPieces(n, 3 * static_cast<size_t>(w))},
              {"backward 1", backwardPieces(n, 1)}}) {
            StarPeakSearch search(p.data(), w, h);
            for (const auto& [at, count] : pieces) {
                EXPECT_FALSE(search.complete()) << name << ", " << order;
                search.add(at, count);
            }
            ASSERT_TRUE(search.complete()) << name << ", " << order;
            const BoxPeaks got = search.peaks();
            EXPECT_EQ(std::tie(got.x, got.y, got.wholeX, got.wholeY),
                      std::tie(want.x, want.y, want.wholeX, want.wholeY))
                << name << ", " << order;
            const StarCentre whole = GetFourierCenter(p.data(), w, h);
            const StarCentre folded = GetFourierCenter(p.data(), w, h, got);
            EXPECT_EQ(folded.found, whole.found) << name << ", " << order;
            EXPECT_EQ(folded.x, whole.x) << name << ", " << order;
            EXPECT_EQ(folded.y, whole.y) << name << ", " << order;
        }
    }
}

// Wide rows are searched in pieces, and a piece whose pixels cannot give a box
// beyond the best so far is left out. The peaks stay those of the plain search:
// an exact twin of the best box later in the picture (it must not be left
// out, nor win), a negative sky, a best box in a last piece of one box, a hot
// pixel, rows without values, fractional pixels; rows in any order.
TEST(StarPeakSearch, PiecesLeftOutNeverHoldTheBestBox)
{
    struct Case {
        std::string name;
        int32_t w, h;
        std::vector<float> p;
    };
    std::vector<Case> cases;
    {
        auto p = star(600, 40, 50.3, 5.2, 1.3, 20000, 1000, 30, 1);
        const auto faint = star(600, 40, 400, 30, 1.5, 3000, 0, 0, 2);
        for (size_t i = 0; i < p.size(); ++i)
            p[i] += faint[i];
        for (int32_t dy = -2; dy <= 2; ++dy) // the bright star's patch again, further on
            for (int32_t dx = -2; dx <= 2; ++dx)
                p[static_cast<size_t>(20 + dy) * 600 + 450 + dx] =
                    p[static_cast<size_t>(5 + dy) * 600 + 50 + dx];
        cases.push_back({"twin", 600, 40, p});
    }
    cases.push_back({"negative sky, last piece", 259, 12, star(259, 12, 257, 6, 1.0, 4000, -300, 20, 3)});
    {
        auto p = star(262, 9, 259.2, 6.6, 1.1, 6000, 500, 10, 4);
        p[static_cast<size_t>(2) * 262 + 100] = 65535.0f;
        cases.push_back({"hot pixel", 262, 9, p});
    }
    {
        auto p = star(600, 20, 520, 12, 1.4, 9000, 200, 15, 5);
        for (int32_t x = 0; x < 600; ++x)
            p[static_cast<size_t>(12) * 600 + x] = NAN;
        cases.push_back({"nan row", 600, 20, p});
    }
    cases.push_back({"flat", 600, 7, std::vector<float>(600 * 7, 100.0f)}); // every box ties
    {
        // A piece whose brightest pixel stands below the best: its boxes less
        // their brightest can still win when every pixel is negative.
        std::vector<float> p(600 * 14, -5000.0f);
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx) {
                p[static_cast<size_t>(3 + dy) * 600 + 50 + dx] = dy == 0 && dx == 0 ? 20000.0f : -3000.0f;
                p[static_cast<size_t>(10 + dy) * 600 + 450 + dx] = -2700.0f;
            }
        cases.push_back({"negative", 600, 14, p});
    }
    {
        // The best whole box is the first of a piece, in a row whose piece
        // before it is left out.
        auto p = star(600, 16, 50.3, 3.2, 1.3, 20000, 1000, 30, 8);
        p[static_cast<size_t>(10) * 600 + 258] = 1e6f;
        for (int32_t y = 9; y <= 11; ++y)
            for (int32_t x : {259, 260})
                p[static_cast<size_t>(y) * 600 + x] = -10000.0f;
        cases.push_back({"first box of a piece", 600, 16, p});
    }
    cases.push_back({"one vector", 10, 6, star(10, 6, 4, 3, 1.0, 900, 100, 5, 6)});
    cases.push_back({"smallest", 3, 3, star(3, 3, 1, 1, 1.0, 900, 100, 5, 7)});

    for (const Case& c : cases) {
        const size_t n = c.p.size(), row = static_cast<size_t>(c.w);
        const BoxPeaks want = plainBoxSearch(c.p, c.w, c.h);
        for (const auto& [order, pieces] : {std::pair{"rows", forwardPieces(n, row)},
                                            {"rows bottom up", backwardPieces(n, row)},
                                            {"backward 3 rows", backwardPieces(n, 3 * row)}}) {
            StarPeakSearch search(c.p.data(), c.w, c.h);
            for (const auto& [at, count] : pieces)
                search.add(at, count);
            const BoxPeaks got = search.peaks();
            EXPECT_EQ(std::tie(got.best, got.x, got.y, got.bestWhole, got.wholeX, got.wholeY),
                      std::tie(want.best, want.x, want.y, want.bestWhole, want.wholeX, want.wholeY))
                << c.name << ", " << order;
        }
    }
}

// The pixels counted from the first value above a threshold over the
// background are those the plain comparison in double precision passes: for
// values a few steps of single precision either side of the limit, infinities
// and NaN, at every length around the lanes, and for limits below, above and
// beyond all values.
TEST(FirstAbove, CountsWhatTheComparisonInDoublePrecisionPasses)
{
    for (const auto& [bg, threshold] : {std::pair{1000.3, 1234.5678},
                                        {0.0, 0.0},
                                        {-7.25, 3e-9},
                                        {1e300, -1e300},
                                        {1.0, -1e300},
                                        {5.0, 1e39},
                                        {2e38, -1e38},
                                        {0.1, -std::numeric_limits<double>::infinity()}}) {
        // Values around the limit: the nearest single value and its neighbours.
        std::vector<float> values;
        float near = static_cast<float>(bg + threshold);
        if (!std::isfinite(near))
            near = std::numeric_limits<float>::max();
        float up = near, down = near;
        for (int i = 0; i < 6; ++i) {
            values.push_back(up);
            values.push_back(down);
            up = std::nextafter(up, std::numeric_limits<float>::infinity());
            down = std::nextafter(down, -std::numeric_limits<float>::infinity());
        }
        for (float v : {NAN, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                        0.0f, -0.0f, -std::numeric_limits<float>::max()})
            values.push_back(v);
        const float from = FirstAbove(bg, threshold);
        for (int32_t n : {1, 7, 8, 15, 16, 17, 33}) {
            std::vector<float> row(static_cast<size_t>(n));
            for (size_t i = 0; i < row.size(); ++i)
                row[i] = values[(i * 7 + static_cast<size_t>(n)) % values.size()];
            int32_t want = 0;
            for (float v : row)
                want += static_cast<double>(v) - bg > threshold ? 1 : 0;
            EXPECT_EQ(CountFrom(row.data(), n, from), want) << bg << " " << threshold << " " << n;
        }
    }
}
