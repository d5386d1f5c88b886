#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "frame/kernels/kernels.h"

using namespace kov;

TEST(FITByte2Float, EightAndSixteenBit)
{
    const std::vector<uint8_t> bytes = {0, 1, 128, 255};
    std::vector<float> p(4);
    ASSERT_TRUE(FITByte2Float(2, 2, 1, 2.0f, 10.0f, p.data(), bytes.data()));
    EXPECT_EQ(p, (std::vector<float>{10, 12, 266, 520}));
    // Big-endian signed: 0x8000 = -32768, 0x7FFF = 32767, 0xFFFF = -1, 0x0102 = 258.
    const std::vector<uint8_t> words = {0x80, 0x00, 0x7F, 0xFF, 0xFF, 0xFF, 0x01, 0x02};
    ASSERT_TRUE(FITByte2Float(4, 1, 2, 1.0f, 32768.0f, p.data(), words.data()));
    EXPECT_EQ(p, (std::vector<float>{0, 65535, 32767, 33026}));
    EXPECT_FALSE(FITByte2Float(4, 1, 4, 1.0f, 0.0f, p.data(), words.data()));
}

TEST(FITFloat2Byte, RoundsHalfToEvenAndClips)
{
    const std::vector<float> p = {32768.0f, 32768.5f, 32769.5f, 32767.5f, 32766.5f, 0.0f,     -100.0f,
                                  65535.0f, 70000.0f, NAN,      1e30f,    -1e30f,   32768.49f};
    std::vector<uint8_t> d(p.size() * 2);
    FITFloat2Byte(static_cast<int32_t>(p.size()), 1, 1.0f, 32768.0f, p.data(), d.data());
    std::vector<int> got;
    for (size_t i = 0; i < p.size(); ++i)
        got.push_back(static_cast<int16_t>(static_cast<uint16_t>(d[2 * i] << 8 | d[2 * i + 1])));
    EXPECT_EQ(got,
              (std::vector<int>{0, 0, 2, 0, -2, -32768, -32768, 32767, 32767, -32768, 32767, -32768, 0}));
}

TEST(FITFloat2Byte, RoundTripsSixteenBitData)
{
    std::vector<float> p;
    for (int v = 0; v <= 65535; v += 7)
        p.push_back(static_cast<float>(v));
    std::vector<uint8_t> d(p.size() * 2);
    std::vector<float> back(p.size());
    FITFloat2Byte(static_cast<int32_t>(p.size()), 1, 1.0f, 32768.0f, p.data(), d.data());
    ASSERT_TRUE(FITByte2Float(static_cast<int32_t>(p.size()), 1, 2, 1.0f, 32768.0f, back.data(), d.data()));
    EXPECT_EQ(back, p);
    // A scale: values come back to within half a step.
    FITFloat2Byte(static_cast<int32_t>(p.size()), 1, 2.0f, 0.0f, p.data(), d.data());
    ASSERT_TRUE(FITByte2Float(static_cast<int32_t>(p.size()), 1, 2, 2.0f, 0.0f, back.data(), d.data()));
    for (size_t i = 0; i < p.size(); ++i)
        ASSERT_LE(std::fabs(back[i] - p[i]), 1.0f) << p[i];
}

TEST(FITFloat2Byte8, ClipsToBytes)
{
    const std::vector<float> p = {-3.0f, 0.5f, 1.5f, 254.5f, 300.0f, NAN};
    std::vector<uint8_t> d(p.size());
    FITFloat2Byte8(static_cast<int32_t>(p.size()), 1, 1.0f, 0.0f, p.data(), d.data());
    EXPECT_EQ(d, (std::vector<uint8_t>{0, 0, 2, 254, 255, 0}));
}

// The vector loops and the tail, forwards and reversed, give what a plain
// loop over the reversed pixels gives: for every length around the lane count.
TEST(FITFloat2ByteRun, AnyLengthForwardsAndReversed)
{
    std::vector<float> p;
    for (int i = 0; i < 41; ++i)
        p.push_back(static_cast<float>(i * 1601 % 70001) - 2000.5f + (i % 3 == 0 ? NAN : 0.0f));
    for (float scale : {1.0f, 0.75f}) {
        for (size_t n : {1u, 7u, 8u, 9u, 16u, 23u, 41u}) {
            std::vector<float> rev(p.rbegin() + static_cast<long>(p.size() - n), p.rend());
            std::vector<uint8_t> forward(2 * n), reversed(2 * n), expected(2 * n);
            FITFloat2ByteRun(p.data(), n, scale, 100.0f, false, forward.data());
            FITFloat2ByteRun(p.data(), n, scale, 100.0f, true, reversed.data());
            for (size_t i = 0; i < n; ++i) // one pixel at a time: the scalar path
                FITFloat2ByteRun(&rev[i], 1, scale, 100.0f, false, &expected[2 * i]);
            EXPECT_EQ(reversed, expected) << n << " " << scale;
            // Read back with zeros whole and not, small and past single
            // precision's whole numbers: the lanes give what the scalar path gives.
            for (float zero : {100.0f, 32768.0f, 100.5f, 16777217.0f}) {
                std::vector<float> back(n), one(n);
                ASSERT_TRUE(FITByte2FloatRun(forward.data(), n, 2, scale, zero, back.data()));
                for (size_t i = 0; i < n; ++i)
                    FITByte2FloatRun(&forward[2 * i], 1, 2, scale, zero, &one[i]);
                EXPECT_EQ(back, one) << n << " " << scale << " " << zero;
            }
        }
    }
    // A BSCALE beyond single precision: the largest finite values, not infinity.
    const std::vector<uint8_t> words = {0x7F, 0xFF, 0x80, 0x00, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6};
    std::vector<float> out(9);
    ASSERT_TRUE(FITByte2FloatRun(words.data(), 9, 2, 1e38f, 0.0f, out.data()));
    EXPECT_EQ(out[0], std::numeric_limits<float>::max());
    EXPECT_EQ(out[1], -std::numeric_limits<float>::max());
    EXPECT_EQ(out[8], std::numeric_limits<float>::max());
}
