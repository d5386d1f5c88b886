// The windowed readout: the window command and its cache, the pixel stream's
// chunks, the test ramp, failures and time-outs, and the histogram.
#include "tests/camera/talvo/talvo_fixture.h"

#include <vector>

namespace kov::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Pixels are unsigned 16-bit values and the ramp starts at 0, so a negative number can never be
// stored by a readout and marks elements it left alone.
constexpr float kUntouched = -7.0f;

class TalvoReadout : public TalvoFake {
protected:
    // Writes of the window command (first byte 0x71) so far.
    static std::vector<Bytes> windowCommands()
    {
        std::vector<Bytes> out;
        for (const auto& w : ftfake::writes())
            if (!w.empty() && w[0] == 0x71)
                out.push_back(w);
        return out;
    }
    std::vector<float> image(size_t n) { return std::vector<float>(n, kUntouched); }
};

TEST_F(TalvoReadout, WindowCommandBytesAndCache)
{
    openCamera(20);
    // The fields run binX, binY, first pixel, pixels, first line, lines, whereas the command sends
    // the lines first. 258 is 0x0102 and goes out as 02 01; 300 is 0x012C and goes out as 2C 01.
    ReadoutParams p{2, 2, 11, 300, 5, 258};
    auto img = image(300 * 258);
    ASSERT_GE(talvo().kaf_readout(&p, img.data(), 1), 0);
    EXPECT_THAT(ftfake::writes(), ElementsAre(Bytes{0x71, 0x05, 0x00, 0x72, 0x02, 0x01, 0x73, 0x0B, 0x00,
                                                    0x74, 0x2C, 0x01, 0x75, 0x02, 0x78, 0x02}))
        << "test mode sends nothing but the changed window";

    ftfake::clearRecord();
    ASSERT_GE(talvo().kaf_readout(&p, img.data(), 1), 0);
    EXPECT_TRUE(windowCommands().empty()) << "same window: no command";

    // A change in one field is enough to send the whole 16-byte command again; binY is its last
    // byte.
    p.binY = 3;
    ASSERT_GE(talvo().kaf_readout(&p, img.data(), 1), 0);
    ASSERT_EQ(windowCommands().size(), 1u);
    EXPECT_EQ(windowCommands()[0].size(), 16u);
    EXPECT_EQ(windowCommands()[0][15], 3);
}

TEST_F(TalvoReadout, WindowValuesAreSentAsTheirLow16Bits)
{
    openCamera(20);
    // 0x12345 is cut to 0x2345 (45 23), -1 becomes FF FF, and 70000, which is 0x11170, is cut to
    // 0x1170 (70 11). Zero lines make the window empty, so the null image is never written to.
    ReadoutParams p{1, 1, 0x12345, -1, 70000, 0};
    ASSERT_GE(talvo().kaf_readout(&p, nullptr, 1), 0);
    EXPECT_THAT(windowCommands(), ElementsAre(Bytes{0x71, 0x70, 0x11, 0x72, 0x00, 0x00, 0x73, 0x45, 0x23,
                                                    0x74, 0xFF, 0xFF, 0x75, 0x01, 0x78, 0x01}));
}

// With no window sent yet, one of all zeros compares as unchanged, so not even the window command
// goes out.
TEST_F(TalvoReadout, AllZeroWindowRightAfterLoadSendsNoCommand)
{
    openCamera(20);
    ReadoutParams p{};
    float dummy = kUntouched;
    ASSERT_GE(talvo().kaf_readout(&p, &dummy, 1), 0);
    EXPECT_TRUE(ftfake::writes().empty());
    EXPECT_EQ(dummy, kUntouched) << "an empty window stores nothing";
}

// The close and open reset the camera, which loses its window. If the library still trusted its
// cache, the next readout would run with a window the camera no longer has.
TEST_F(TalvoReadout, OpenResetsTheCameraSoTheWindowIsSentAgain)
{
    openCamera(20);
    ReadoutParams p{1, 1, 1, 3, 1, 2};
    auto img = image(6);
    ASSERT_GE(talvo().kaf_readout(&p, img.data(), 1), 0);
    ASSERT_EQ(talvo().USB_Close(), 1);
    ASSERT_EQ(talvo().USB_Open(0), 1);
    ftfake::clearRecord();
    ASSERT_GE(talvo().kaf_readout(&p, img.data(), 1), 0);
    EXPECT_EQ(windowCommands().size(), 1u);
}

// The ramp numbers the pixels from 0 across both lines. The seventh element lies beyond the 3 x 2
// window and guards its end; the single write is the window command.
TEST_F(TalvoReadout, TestRampOn3x2)
{
    openCamera(20);
    ReadoutParams p{1, 1, 1, 3, 1, 2};
    auto img = image(7);
    ASSERT_GE(talvo().kaf_readout(&p, img.data(), 1), 0);
    EXPECT_THAT(img, ElementsAre(0, 1, 2, 3, 4, 5, kUntouched));
    EXPECT_EQ(ftfake::writes().size(), 1u);
}

// The ramp is made in memory, so test mode succeeds although no device is open and no window
// command can be sent.
TEST_F(TalvoReadout, TestRampWithoutDeviceStillUpdatesTheCache)
{
    ReadoutParams p{1, 1, 1, 3, 1, 1};
    auto img = image(3);
    ASSERT_GE(talvo().kaf_readout(&p, img.data(), 1), 0);
    EXPECT_THAT(img, ElementsAre(0, 1, 2));
    EXPECT_TRUE(ftfake::calls().empty());
}

TEST_F(TalvoReadout, ReadoutSequenceOnTheWire)
{
    openCamera(20);
    ReadoutParams p{1, 1, 1, 2, 1, 1};
    ftfake::reply(0x11, {{0x01, 0x00, 0x02, 0x00}});
    auto img = image(2);
    ASSERT_GE(talvo().kaf_readout(&p, img.data(), 0), 0);
    const auto writes = ftfake::writes();
    ASSERT_EQ(writes.size(), 5u);
    EXPECT_EQ(writes[0][0], 0x71);
    EXPECT_THAT(std::vector<Bytes>(writes.begin() + 1, writes.end()),
                ElementsAre(Bytes{0x34}, Bytes{0x14}, Bytes{0x11}, Bytes{0x35}));
    // Purges before the start command and after the data.
    std::vector<std::string> order;
    // Only one-byte writes are listed, which leaves out the 16-byte window command. In decimal, 52
    // is 0x34 (amplifier on), 20 is 0x14 (start), 17 is 0x11 (send) and 53 is 0x35 (amplifier
    // off).
    for (const auto& c : ftfake::calls()) {
        if (c.op == Op::Purge)
            order.push_back("purge");
        else if (c.op == Op::Write && c.bytes.size() == 1)
            order.push_back(std::to_string(c.bytes[0]));
    }
    EXPECT_THAT(order, ElementsAre("52", "purge", "20", "17", "purge", "53"));
    // The stream holds 1 and 2, but a complete readout replaces the first pixel by its neighbour.
    EXPECT_THAT(img, ElementsAre(2, 2));
}

TEST_F(TalvoReadout, ChunksWithACarriedOddByteAndTheFirstPixelRule)
{
    openCamera(20);
    ReadoutParams p{1, 1, 1, 3, 1, 1};
    // 34 12 gives the first pixel; 78 is carried over the empty chunk and joins 56 to make 0x5678,
    // or 22136; 01 is carried again and joins 00 to make 1. The first pixel then takes the value
    // of the second.
    ftfake::reply(0x11, {{0x34, 0x12, 0x78}, {}, {0x56, 0x01}, {0x00}});
    auto img = image(4);
    ASSERT_GE(talvo().kaf_readout(&p, img.data(), 0), 0);
    EXPECT_THAT(img, ElementsAre(22136.0f, 22136.0f, 1.0f, kUntouched));
}

TEST_F(TalvoReadout, ChunksLargerThanTheBufferWithCarriedBytes)
{
    openCamera(20);
    ReadoutParams p{1, 1, 1, 300, 1, 200};
    const size_t count = 300 * 200;
    Bytes stream;
    for (size_t k = 0; k < count; ++k) {
        // The values wrap at 65536 (k = 9362 gives 1), so both bytes keep changing along the
        // stream, and a lost or swapped byte shows up in the comparison.
        const auto v = uint16_t(k * 7 + 3);
        stream.push_back(uint8_t(v & 0xFF));
        stream.push_back(uint8_t(v >> 8));
    }
    // An odd first byte, then a chunk larger than the 64 KiB buffer, read in pieces.
    ftfake::reply(0x11, {Bytes(stream.begin(), stream.begin() + 1),
                         Bytes(stream.begin() + 1, stream.begin() + 70002),
                         Bytes(stream.begin() + 70002, stream.end())});
    auto img = image(count);
    ASSERT_GE(talvo().kaf_readout(&p, img.data(), 0), 0);
    size_t wrong = 0;
    // Starts at 1 because pixel 0 has been replaced by its neighbour, which is checked separately
    // below.
    for (size_t k = 1; k < count; ++k)
        wrong += img[k] != float(uint16_t(k * 7 + 3)) ? 1 : 0;
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(img[0], img[1]);
}

TEST_F(TalvoReadout, ExtraBytesAreDroppedAndFullScaleIsKept)
{
    openCamera(20);
    ReadoutParams p{1, 1, 1, 3, 1, 1};
    // Three pixels need six bytes; the three 09 bytes after them must not reach the fourth
    // element. 0xFFFF has to stay 65535 and 0x8000 has to stay 32768, not turn negative.
    ftfake::reply(0x11, {{0x00, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0x09, 0x09, 0x09}});
    auto img = image(4);
    ASSERT_GE(talvo().kaf_readout(&p, img.data(), 0), 0);
    EXPECT_THAT(img, ElementsAre(65535.0f, 65535.0f, 32768.0f, kUntouched));
}

TEST_F(TalvoReadout, SinglePixelWindowKeepsItsValue)
{
    openCamera(20);
    ReadoutParams p{1, 1, 1, 1, 1, 1};
    // The pixel comes in two halves. With no second pixel to copy from, the first-pixel rule must
    // not apply.
    ftfake::reply(0x11, {{0x05}, {0x00}});
    float v = kUntouched;
    ASSERT_GE(talvo().kaf_readout(&p, &v, 0), 0);
    EXPECT_EQ(v, 5.0f);
}

TEST_F(TalvoReadout, StalledStreamEndsAfterTenSecondsAsAFailure)
{
    openCamera(20);
    ReadoutParams p{1, 1, 1, 4, 1, 1};
    // Three of the eight bytes arrive: one whole pixel, and an odd byte that must not be stored as
    // half a pixel.
    ftfake::reply(0x11, {{0x01, 0x00, 0x02}});
    auto img = image(4);
    const double t0 = nowMs();
    EXPECT_LT(talvo().kaf_readout(&p, img.data(), 0), 0);
    const double elapsed = nowMs() - t0;
    EXPECT_GT(elapsed, 10000.0);
    // The 400 ms above the time-out leave room for the fixed waits around the transfer.
    EXPECT_LT(elapsed, 10400.0);
    EXPECT_THAT(img, ElementsAre(1.0f, kUntouched, kUntouched, kUntouched)) << "no first-pixel rule";
    EXPECT_EQ(ftfake::writes().back(), Bytes{0x35}) << "the amplifier is switched off after a failure";
}

TEST_F(TalvoReadout, FailedReadOrSendCommandIsAFailure)
{
    // Firmware 19 sends no acknowledges, so the first read is the one for the pixel data. On
    // firmware 20 the acknowledge reads would use up the failures set below.
    openCamera(19);
    ReadoutParams p{1, 1, 1, 2, 1, 1};
    ftfake::reply(0x11, {{0x01, 0x00, 0x02, 0x00}});
    auto img = image(2);
    // Two failures cover the read and its one retry; a single one would be made good.
    ftfake::failNext(Op::Read, 2);
    EXPECT_LT(talvo().kaf_readout(&p, img.data(), 0), 0);
    EXPECT_THAT(img, ElementsAre(kUntouched, kUntouched));

    ftfake::clearRecord();
    // The window is the same as before, so no window command takes one of these three failures.
    ftfake::failNext(Op::Write, 3); // amplifier, start and the send command
    EXPECT_LT(talvo().kaf_readout(&p, img.data(), 0), 0);
    EXPECT_EQ(count(Op::Read), 0u) << "no data is read after a failed send command";
}

TEST_F(TalvoReadout, WithoutDeviceAReadoutFailsAndLeavesTheImage)
{
    ReadoutParams p{1, 1, 1, 2, 1, 1};
    auto img = image(2);
    EXPECT_LT(talvo().kaf_readout(&p, img.data(), 0), 0);
    EXPECT_THAT(img, ElementsAre(kUntouched, kUntouched));
    EXPECT_TRUE(ftfake::calls().empty());
}

TEST_F(TalvoReadout, TransferTimeCoversOnlyTheData)
{
    openCamera(20);
    // Each look at the counter now costs 1 ms, so the returned time counts the reads made between
    // start and end. Staying below 10 shows that the fixed 100 ms waits of the readout are not
    // included.
    ftfake::setCounterStep(ftfake::kCounterFrequency / 1000); // 1 ms per counter read
    ReadoutParams p{1, 1, 1, 2, 1, 1};
    ftfake::reply(0x11, {{}, {}, {0x01, 0x00, 0x02, 0x00}});
    auto img = image(2);
    // t0, then three chunk rounds (one counter read each, plus one per read), then t1.
    const int32_t ms = talvo().kaf_readout(&p, img.data(), 0);
    EXPECT_GE(ms, 3);
    EXPECT_LT(ms, 10);
}

TEST_F(TalvoFake, UnpluggedCameraFailsEveryExportWithoutHanging)
{
    openCamera(20);
    // Set after the open, so the library holds a handle and each call gets as far as the driver
    // before it fails.
    ftfake::failAll(true);
    const double t0 = nowMs();
    uint8_t byte = 3;
    double value = 0;
    uint8_t block[14];
    ReadoutParams p{1, 1, 1, 2, 1, 2};
    auto img = std::vector<float>(4, kUntouched);
    EXPECT_EQ(talvo().USB_ClearBuffer(), 0);
    EXPECT_EQ(talvo().USB_TestOn(), 0);
    EXPECT_EQ(talvo().USB_TestOff(), 0);
    EXPECT_EQ(talvo().USB_AmpOn(), 0);
    EXPECT_EQ(talvo().USB_AmpOff(), 0);
    EXPECT_EQ(talvo().USB_OpenShutter(), 0);
    EXPECT_EQ(talvo().USB_CloseShutter(), 0);
    EXPECT_EQ(talvo().USB_SetEEPROM(0, 1), 0);
    EXPECT_EQ(talvo().USB_GetWaitCycle(&value), 0);
    EXPECT_EQ(talvo().USB_GetVersion(&byte), 0);
    EXPECT_EQ(talvo().USB_GetSettings(block), 0);
    EXPECT_EQ(talvo().USB_SetPhysicalChipsize(3072, 2048), 0);
    EXPECT_EQ(talvo().USB_ClearChip(1), 0);
    EXPECT_EQ(talvo().USB_GetTemperature(-10, &value, &byte), 0);
    EXPECT_EQ(talvo().USB_GetAkkuSpannung(&value), 0);
    EXPECT_LT(talvo().kaf_readout(&p, img.data(), 0), 0);
    EXPECT_EQ(talvo().USB_Close(), 0);
    EXPECT_EQ(talvo().USB_Open(0), 0);
    // Only the fixed waits remain (queries 100 ms, chip size 100 ms, readout 2 x 100 ms).
    EXPECT_LT(nowMs() - t0, 1500.0);
    EXPECT_THAT(img, ElementsAre(kUntouched, kUntouched, kUntouched, kUntouched));
}

// The bins are 256 wide and the index keeps only its low seven bits: 512 / 256 is bin 2, 32768 /
// 256 is 128 and wraps to bin 0, 65535 / 256 is 255 and wraps to bin 127. -1 is counted in bin 127
// too.
TEST_F(TalvoFake, HistogramBins)
{
    const std::vector<float> values = {255.9f, 256.0f, 32768.0f, 65535.0f, -1.0f, 32512.0f, 0.0f, 512.0f};
    int32_t hist[128];
    // Filled with 99 to show that the call clears the bins itself and does not add to what the
    // caller left there.
    std::fill(std::begin(hist), std::end(hist), 99);
    EXPECT_EQ(talvo().calc_histogramm(values.data(), uint32_t(values.size()), hist), 1);
    std::vector<int32_t> expected(128, 0);
    expected[0] = 3;   // 255.9, 32768, 0
    expected[1] = 1;   // 256
    expected[2] = 1;   // 512
    expected[127] = 3; // 65535, -1, 32512
    EXPECT_THAT(std::vector<int32_t>(hist, hist + 128), ElementsAreArray(expected));
}

} // namespace
} // namespace kov::test
