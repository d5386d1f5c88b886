// talvo against the emulated camera: whole pictures and binned sub-windows of
// the 3072 x 2048 chip, a stalled stream and an unplugged camera.
#include "platform/ftd2xx/emu/talvo_emu.h"
#include "tests/camera/talvo/talvo_api.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace kov::test {
namespace {

constexpr int64_t kFrequency = 10'000'000;
int64_t g_now = 0;

// Every read of the counter is 10 us later: no wait costs real time.
int64_t fakeCounter(void*)
{
    g_now += kFrequency / 100000;
    return g_now;
}

double nowSeconds()
{
    return double(g_now) / double(kFrequency);
}

class TalvoEmu : public ::testing::Test {
protected:
    void SetUp() override
    {
        talvo_emu_reset();
        talvo_emu_set_model(5); // TALVO6303: 3100 x 2056 with overscan
        lib_ = std::make_unique<LoadedTalvo>(dir_.path(), (libraryDir() / "libtalvo_emu.so").string());
        talvo().talvo_set_counter_hook(&fakeCounter, kFrequency, nullptr);
        ASSERT_EQ(talvo().talvo_driver_bound(), 1);
        ASSERT_EQ(talvo().USB_Open(0), 1);
        uint8_t version = 0;
        ASSERT_EQ(talvo().USB_GetVersion(&version), 1);
        ASSERT_EQ(version, 20);
        ASSERT_EQ(talvo().USB_SetPhysicalChipsize(3100, 2056), 1);
    }
    void TearDown() override
    {
        if (lib_)
            talvo().USB_Close();
        lib_.reset();
    }
    const TalvoApi& talvo() const { return lib_->api(); }

    // Exposes and reads the window; every element must have been written (the sentinel is negative).
    std::vector<float> readOut(ReadoutParams p, double exposureSeconds = 2.0)
    {
        std::vector<float> image(size_t(p.numPixels) * size_t(p.numLines), -1.0f);
        EXPECT_EQ(talvo().USB_ClearChip(1), 1);
        EXPECT_EQ(talvo().USB_OpenShutter(), 1);
        talvo_emu_advance_time(exposureSeconds);
        EXPECT_EQ(talvo().USB_CloseShutter(), 1);
        EXPECT_GE(talvo().kaf_readout(&p, image.data(), 0), 0);
        EXPECT_EQ(talvo_emu_last_stream_bytes(), int64_t(image.size() * 2));
        return image;
    }

private:
    TempDir dir_;
    std::unique_ptr<LoadedTalvo> lib_;
};

struct Stats {
    float min, max;
    double mean;
};

Stats stats(const std::vector<float>& v)
{
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return {*lo, *hi, std::accumulate(v.begin(), v.end(), 0.0) / double(v.size())};
}

TEST_F(TalvoEmu, FullFrameAtBinning1)
{
    // Mode 1x1: 3072 x 2048 behind the offsets 16 (columns) and 4 (lines).
    const auto image = readOut(ReadoutParams{1, 1, 17, 3072, 5, 2048});
    ASSERT_EQ(image.size(), 3072u * 2048u);
    const Stats s = stats(image);
    EXPECT_GE(s.min, 0.0f);
    EXPECT_LE(s.max, 65535.0f);
    EXPECT_GT(s.mean, 50.0) << "bias above zero";
    EXPECT_GT(s.max, s.mean + 1000.0) << "stars stand out of the background";
    EXPECT_EQ(image[0], image[1]);
}

TEST_F(TalvoEmu, BinnedSubWindowAndTheSameWindowAgain)
{
    // Mode 2x2 (offsets 8 and 2): 256 x 128 binned pixels from column 100, line 50.
    const ReadoutParams p{2, 2, 8 + 100 + 1, 256, 2 + 50 + 1, 128};
    const auto first = readOut(p);
    ASSERT_EQ(first.size(), 256u * 128u);
    const Stats s = stats(first);
    EXPECT_GE(s.min, 0.0f);
    EXPECT_LE(s.max, 65535.0f);
    EXPECT_LT(s.min, s.max);
    // The camera keeps the window: a second picture needs no window command and is as large.
    const auto second = readOut(p);
    EXPECT_EQ(second.size(), first.size());
    uint8_t block[14];
    ASSERT_EQ(talvo().USB_GetSettings(block), 1);
    KafSettings k;
    std::copy(block, block + 14, reinterpret_cast<uint8_t*>(&k));
    EXPECT_EQ(k.NumPixel, 256);
    EXPECT_EQ(k.NumLines, 128);
    EXPECT_EQ(k.StartPixel, 109);
    EXPECT_EQ(k.BinX, 2);
    EXPECT_EQ(k.BinY, 2);
}

TEST_F(TalvoEmu, WindowIsSentAgainAfterAReconnect)
{
    const ReadoutParams p{1, 1, 17, 64, 5, 32};
    readOut(p);
    ASSERT_EQ(talvo().USB_Close(), 1);
    ASSERT_EQ(talvo().USB_Open(0), 1); // resets the camera, which forgets its window
    readOut(p);
}

TEST_F(TalvoEmu, StalledStreamTimesOut)
{
    talvo_emu_set_stall(1001);
    ReadoutParams p{1, 1, 17, 64, 5, 32};
    std::vector<float> image(64 * 32, -1.0f);
    const double t0 = nowSeconds();
    EXPECT_LT(talvo().kaf_readout(&p, image.data(), 0), 0);
    EXPECT_GT(nowSeconds() - t0, 10.0);
    EXPECT_EQ(std::count(image.begin(), image.end(), -1.0f), 64 * 32 - 500);
}

TEST_F(TalvoEmu, UnpluggedCameraFailsAtOnce)
{
    talvo_emu_set_unplugged(1);
    const double t0 = nowSeconds();
    double v = 0;
    uint8_t level = 0;
    ReadoutParams p{1, 1, 17, 64, 5, 32};
    std::vector<float> image(64 * 32, -1.0f);
    EXPECT_EQ(talvo().USB_GetTemperature(-10.0, &v, &level), 0);
    EXPECT_EQ(talvo().USB_GetAkkuSpannung(&v), 0);
    EXPECT_EQ(talvo().USB_ClearChip(1), 0);
    EXPECT_LT(talvo().kaf_readout(&p, image.data(), 0), 0);
    EXPECT_LT(nowSeconds() - t0, 1.0);
    talvo_emu_set_unplugged(0);
}

} // namespace
} // namespace kov::test
