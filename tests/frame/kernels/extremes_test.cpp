#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "frame/kernels/kernels.h"

using namespace kov;

TEST(GetPicMaxMin, ValuesAndFirstPositions)
{
    std::vector<float> p(7 * 5, 10.0f);
    p[3 * 7 + 4] = 99.0f; // (4, 3)
    p[4 * 7 + 6] = 99.0f; // a later tie does not move the position
    p[1 * 7 + 2] = -5.0f; // (2, 1)
    p[0] = NAN;           // skipped
    const PicMaxMin r = GetPicMaxMin(p.data(), 7, 5);
    EXPECT_EQ(r.max, 99.0f);
    EXPECT_EQ(r.min, -5.0f);
    EXPECT_EQ(r.maxX, 4);
    EXPECT_EQ(r.maxY, 3);
    EXPECT_EQ(r.minX, 2);
    EXPECT_EQ(r.minY, 1);

    const PicMaxMin one = GetPicMaxMin(p.data() + 10, 1, 1);
    EXPECT_EQ(one.max, 10.0f);
    EXPECT_EQ(one.min, 10.0f);
    std::vector<float> nan(4, NAN);
    EXPECT_EQ(GetPicMaxMin(nan.data(), 2, 2).max, 0.0f);
    EXPECT_EQ(GetPicMaxMin(nullptr, 0, 0).max, 0.0f);
}

// Against the exact order statistic: the limit leaves out the given share of pixels.
TEST(GetAutoMinMax, LeavesOutTheGivenPercentages)
{
    std::mt19937 rng(7);
    std::normal_distribution<float> sky(1000.0f, 30.0f);
    const int32_t w = 300, h = 200;
    std::vector<float> p(static_cast<size_t>(w) * h);
    for (float& v : p)
        v = sky(rng);
    for (int i = 0; i < 50; ++i)
        p[static_cast<size_t>(i) * 1000] = 65535.0f; // hot pixels stretch the range
    const PicMaxMin mm = GetPicMaxMin(p.data(), w, h);
    std::vector<float> sorted = p;
    std::sort(sorted.begin(), sorted.end());
    const double n = static_cast<double>(sorted.size());
    for (float cut : {0.0f, 0.1f, 1.0f, 5.0f, 25.0f}) {
        const AutoLimits a = GetAutoMinMax(p.data(), w, h, mm.max, mm.min, cut, cut);
        const double binWidth = (mm.max - mm.min) / 65536.0;
        const auto above = std::count_if(p.begin(), p.end(), [&](float v) { return v > a.autoMax; });
        const auto below = std::count_if(p.begin(), p.end(), [&](float v) { return v < a.autoMin; });
        // Within one bin of the exact quantile, and the counts within the bin's population.
        const double hiExact = sorted[static_cast<size_t>(std::max(0.0, std::ceil(n * (1 - cut / 100)) - 1))];
        const double loExact = sorted[static_cast<size_t>(std::floor(n * cut / 100))];
        EXPECT_NEAR(a.autoMax, hiExact, 1.5 * binWidth) << cut;
        EXPECT_NEAR(a.autoMin, loExact, 1.5 * binWidth) << cut;
        EXPECT_NEAR(static_cast<double>(above) / n * 100, cut, 0.05) << cut;
        EXPECT_NEAR(static_cast<double>(below) / n * 100, cut, 0.05) << cut;
    }
    const AutoLimits none = GetAutoMinMax(p.data(), w, h, mm.max, mm.min, 0, 0);
    EXPECT_FLOAT_EQ(none.autoMax, mm.max);
    EXPECT_FLOAT_EQ(none.autoMin, mm.min);
}

TEST(GetAutoMinMax, FlatPictureAndOverlappingCuts)
{
    std::vector<float> flat(100, 7.0f);
    const AutoLimits f = GetAutoMinMax(flat.data(), 10, 10, 7.0f, 7.0f, 1, 1);
    EXPECT_EQ(f.autoMax, 7.0f);
    EXPECT_EQ(f.autoMin, 7.0f);
    std::vector<float> ramp(100);
    for (int i = 0; i < 100; ++i)
        ramp[static_cast<size_t>(i)] = static_cast<float>(i);
    const AutoLimits o = GetAutoMinMax(ramp.data(), 10, 10, 99, 0, 80, 80);
    EXPECT_LE(o.autoMin, o.autoMax);
}

TEST(GetAutoMinMax, TinyRangeDoesNotOverflowTheBinScale)
{
    // A range below about 1e-34 makes the bin scale infinite; no value may index
    // outside the histogram.
    std::vector<float> p = {1e-38f, 2e-38f, 3e-38f, 1e-38f, 0.0f, 1e-38f};
    const AutoLimits r = GetAutoMinMax(p.data(), 3, 2, 3e-38f, 0.0f, 1.0f, 1.0f);
    EXPECT_LE(r.autoMax, 3e-38f);
    EXPECT_GE(r.autoMin, 0.0f);
}

namespace {

// The defining property of the automatic limits: the value at each cut is a
// pixel value, fewer than the cut lie beyond it, and with it at least the cut.
void expectCutValues(const std::vector<float>& p, const AutoLimits& a, double cutMax, double cutMin,
                     const std::string& what)
{
    double n = 0;
    for (float v : p)
        n += v == v ? 1 : 0;
    const double hi = cutMax / 100 * n, lo = cutMin / 100 * n;
    const auto count = [&](auto pred) {
        return static_cast<double>(std::count_if(p.begin(), p.end(), pred));
    };
    EXPECT_NE(std::find(p.begin(), p.end(), a.autoMax), p.end()) << what;
    EXPECT_LT(count([&](float v) { return v > a.autoMax; }), std::max(hi, 1.0)) << what;
    EXPECT_GE(count([&](float v) { return v >= a.autoMax; }), hi) << what;
    EXPECT_NE(std::find(p.begin(), p.end(), a.autoMin), p.end()) << what;
    EXPECT_LT(count([&](float v) { return v < a.autoMin; }), std::max(lo, 1.0)) << what;
    EXPECT_GE(count([&](float v) { return v <= a.autoMin; }), lo) << what;
}

} // namespace

// One pass gives the extremes and, for whole numbers, the exact limits; other
// data (fractions, values beyond 16 bits, NaN) take the second pass and agree
// with GetAutoMinMax. 4099 x 3 pixels: whole vector blocks and a tail.
TEST(PictureStatistics, OnePassForWholeNumbersAndTheSecondForTheRest)
{
    const int32_t w = 4099, h = 3;
    std::mt19937 rng(5);
    std::normal_distribution<float> sky(1000.0f, 20.0f);
    std::vector<float> whole(static_cast<size_t>(w) * h);
    for (float& v : whole)
        v = std::nearbyint(sky(rng));
    whole[7] = -32768.0f;
    whole[9000] = 65535.0f;
    std::vector<float> fractions = whole;
    fractions[100] += 0.5f;
    std::vector<float> beyond = whole;
    beyond[5000] = 65536.0f;
    std::vector<float> blank = whole;
    blank[12000] = NAN;
    struct Case {
        const char* name;
        const std::vector<float>* p;
        bool onGrid;
    };
    for (const Case& c : {Case{"whole", &whole, true}, Case{"fractions", &fractions, false},
                          Case{"beyond", &beyond, false}, Case{"blank", &blank, false}}) {
        PictureStatistics s(c.p->size());
        s.add(c.p->data(), c.p->size(), 0);
        EXPECT_EQ(s.onGrid(), c.onGrid) << c.name;
        const PicMaxMin mm = s.extremes(c.p->data(), w);
        const PicMaxMin ref = GetPicMaxMin(c.p->data(), w, h);
        EXPECT_EQ(std::tuple(mm.max, mm.min, mm.maxX, mm.maxY, mm.minX, mm.minY),
                  std::tuple(ref.max, ref.min, ref.maxX, ref.maxY, ref.minX, ref.minY))
            << c.name;
        for (float cut : {0.0f, 0.1f, 2.0f, 30.0f}) {
            const AutoLimits a = s.autoLimits(c.p->data(), w, h, cut, cut);
            if (c.onGrid) {
                expectCutValues(*c.p, a, cut, cut, std::string(c.name) + " " + std::to_string(cut));
            } else {
                const AutoLimits g = GetAutoMinMax(c.p->data(), w, h, ref.max, ref.min, cut, cut);
                EXPECT_EQ(a.autoMax, g.autoMax) << c.name << " " << cut;
                EXPECT_EQ(a.autoMin, g.autoMin) << c.name << " " << cut;
            }
        }
    }
}

// A reader adds its bands in the order of the file (bottom up for a flipped
// picture): the first positions of ties are those of the whole picture.
TEST(PictureStatistics, PiecesInAnyOrderGiveTheFirstPositions)
{
    const int32_t w = 5000, h = 9;
    std::vector<float> p(static_cast<size_t>(w) * h, 100.0f);
    for (int32_t y : {2, 6})
        p[static_cast<size_t>(y) * w + 17] = 900.0f; // ties in different pieces
    for (int32_t y : {1, 8})
        p[static_cast<size_t>(y) * w + 3] = 5.0f;
    PictureStatistics s(p.size());
    for (int32_t y = h; y > 0; y -= 2) { // two rows at a time, bottom up
        const int32_t first = std::max(0, y - 2);
        s.add(p.data() + static_cast<size_t>(first) * w, static_cast<size_t>(y - first) * w,
              static_cast<size_t>(first) * w);
    }
    const PicMaxMin mm = s.extremes(p.data(), w);
    EXPECT_EQ(std::tuple(mm.max, mm.maxX, mm.maxY), std::tuple(900.0f, 17, 2));
    EXPECT_EQ(std::tuple(mm.min, mm.minX, mm.minY), std::tuple(5.0f, 3, 1));
}

// 16-bit samples measured from their raw bytes give what their float values
// give: extremes with the first positions of ties (rows added bottom up, as a
// TIFF reader does) and the limits; 0 and 65535 at the ends of the range.
TEST(PictureStatistics, RawWordsAgreeWithTheirValues)
{
    const int32_t w = 4103, h = 5; // whole vector blocks and tails
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> sky(900, 1100);
    std::vector<uint16_t> words(static_cast<size_t>(w) * h);
    for (uint16_t& v : words)
        v = static_cast<uint16_t>(sky(rng));
    for (int32_t y : {1, 3})
        words[static_cast<size_t>(y) * w + 4100] = 65535; // ties in different rows
    for (int32_t y : {2, 4})
        words[static_cast<size_t>(y) * w + 9] = 0;
    std::vector<uint8_t> raw(words.size() * 2);
    for (size_t i = 0; i < words.size(); ++i) {
        raw[2 * i] = static_cast<uint8_t>(words[i] & 0xFF);
        raw[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
    }
    const std::vector<float> p(words.begin(), words.end());
    PictureStatistics fromValues(p.size()), fromWords(p.size());
    fromValues.add(p.data(), p.size(), 0);
    for (int32_t y = h - 1; y >= 0; --y)
        fromWords.addWords(raw.data() + static_cast<size_t>(y) * w * 2, static_cast<size_t>(w),
                           static_cast<size_t>(y) * w);
    EXPECT_TRUE(fromWords.onGrid());
    const PicMaxMin a = fromWords.extremes(p.data(), w);
    const PicMaxMin b = fromValues.extremes(p.data(), w);
    EXPECT_EQ(std::tuple(a.max, a.maxX, a.maxY, a.min, a.minX, a.minY),
              std::tuple(65535.0f, 4100, 1, 0.0f, 9, 2));
    EXPECT_EQ(std::tuple(a.max, a.maxX, a.maxY, a.min, a.minX, a.minY),
              std::tuple(b.max, b.maxX, b.maxY, b.min, b.minX, b.minY));
    for (float cut : {0.0f, 0.1f, 2.0f, 30.0f}) {
        const AutoLimits la = fromWords.autoLimits(p.data(), w, h, cut, cut);
        const AutoLimits lb = fromValues.autoLimits(p.data(), w, h, cut, cut);
        EXPECT_EQ(std::tuple(la.autoMax, la.autoMin), std::tuple(lb.autoMax, lb.autoMin)) << cut;
    }
}

// A FITS file's 16-bit samples measured from their big-endian bytes give what
// their pixels (sample + BZERO) give, for the whole shifts at both ends of the
// grid and one between; rows come bottom up and one is stored right to left,
// as flipped files arrive. The extremes of the stored range (-32768 and 32767)
// sit in the vector lanes and in the tail. A shift that takes a sample off the
// grid is refused without counting anything.
TEST(PictureStatistics, BigEndianSamplesAgreeWithTheirPixels)
{
    const int32_t w = 4133, h = 4; // more than one block, whole lanes and a tail
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> sky(-200, 300);
    std::vector<int16_t> stored(static_cast<size_t>(w) * h);
    for (int16_t& v : stored)
        v = static_cast<int16_t>(sky(rng));
    stored[1 * static_cast<size_t>(w) + 17] = 32767;
    stored[3 * static_cast<size_t>(w) + 4130] = 32767; // a later tie, in the tail
    stored[2 * static_cast<size_t>(w) + 4131] = -32768;
    stored[3 * static_cast<size_t>(w) + 5] = -32768;
    const int32_t reversedRow = 2;
    for (int32_t shift : {0, 1000, 32768}) {
        std::vector<uint8_t> bytes(stored.size() * 2);
        std::vector<float> p(stored.size());
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const size_t i = static_cast<size_t>(y) * w + x;
                const auto u = static_cast<uint16_t>(stored[i]);
                bytes[2 * i] = static_cast<uint8_t>(u >> 8);
                bytes[2 * i + 1] = static_cast<uint8_t>(u);
                // The stored row right to left: its pixels in the picture are mirrored.
                const size_t at = static_cast<size_t>(y) * w + (y == reversedRow ? w - 1 - x : x);
                p[at] = static_cast<float>(stored[i] + shift);
            }
        PictureStatistics fromPixels(p.size()), fromSamples(p.size());
        fromPixels.add(p.data(), p.size(), 0);
        for (int32_t y = h - 1; y >= 0; --y)
            ASSERT_TRUE(fromSamples.addBigEndianWords(bytes.data() + static_cast<size_t>(y) * w * 2,
                                                      static_cast<size_t>(w), shift,
                                                      static_cast<size_t>(y) * w));
        EXPECT_TRUE(fromSamples.onGrid());
        const PicMaxMin a = fromSamples.extremes(p.data(), w);
        const PicMaxMin b = fromPixels.extremes(p.data(), w);
        EXPECT_EQ(std::tuple(a.max, a.maxX, a.maxY, a.min, a.minX, a.minY),
                  std::tuple(32767.0f + shift, 17, 1, -32768.0f + shift, w - 1 - 4131, 2))
            << shift;
        EXPECT_EQ(std::tuple(a.max, a.maxX, a.maxY, a.min, a.minX, a.minY),
                  std::tuple(b.max, b.maxX, b.maxY, b.min, b.minX, b.minY))
            << shift;
        for (float cut : {0.0f, 0.01f, 2.0f, 30.0f}) {
            const AutoLimits la = fromSamples.autoLimits(p.data(), w, h, cut, cut);
            const AutoLimits lb = fromPixels.autoLimits(p.data(), w, h, cut, cut);
            EXPECT_EQ(std::tuple(la.autoMax, la.autoMin), std::tuple(lb.autoMax, lb.autoMin))
                << shift << " " << cut;
        }
    }
    PictureStatistics refused(stored.size());
    const std::vector<uint8_t> some(2 * 8, 0x80);
    for (int32_t shift : {-1, 32769, 65536})
        EXPECT_FALSE(refused.addBigEndianWords(some.data(), 8, shift, 0)) << shift;
    const std::vector<float> flat(16, 3.0f);
    refused.add(flat.data(), flat.size(), 0);
    EXPECT_EQ(refused.extremes(flat.data(), 4).max, 3.0f); // nothing of the refused samples counted
    EXPECT_EQ(refused.extremes(flat.data(), 4).min, 3.0f);
}
