// The emulated camera, driven through the USB driver ABI as the camera
// library drives a real one.
#include "tests/platform/ftd2xx/emu_link.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numeric>
#include <set>

namespace kov::test {
namespace {

// Drives the emulated camera through one EmuLink shared by the whole process, so what a test
// leaves in it stays until the next reset. The fixture therefore resets it, freezes time and opens
// the camera before each test; the tests then send command bytes, drain the replies and compare
// them. Replies queue up, so an acknowledge that is not drained stands in front of the next
// answer. Emulator time is moved with advance(), and faults such as a stall or an unplugged cable
// are set through emu().
EmuLink& emu()
{
    static EmuLink l;
    return l;
}

double decodeTemperature(int raw)
{
    // The raw reading becomes v, v becomes r, and the root of a quadratic turns r into degrees.
    // For raw 512, v is about 1.049 and r about 1591, which gives -2.83. Over 0 to 1023 v stays
    // between 0.89 and 1.21, so the divisor and the number under the root stay positive.
    const double v = (raw * 0.00244140625 + 6.96966) * 0.12766500702157538;
    const double r = v * 2200 / (2.5 - v);
    return (std::sqrt(r * 3.874e-08 - 1.5385600000000004e-05) - 0.00788) * 25813.11306143521 + 25;
}

class Ftd2xxEmu : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first because it releases a handle that is still open; a second open
        // would fail. If the open fails, the test body is skipped but TearDown still runs.
        emu().reset();
        emu().freezeTime(1);
        ASSERT_EQ(emu().open("TALVO CCD-Kamera", FT_OPEN_BY_DESCRIPTION, &h), FT_OK);
    }
    void TearDown() override { emu().close(h); }

    // A throw ends only send(), not the test that called it.
    void send(const std::vector<uint8_t>& bytes) { ASSERT_NO_THROW(emuSend(emu(), h, bytes)); }

    std::vector<uint8_t> drain(size_t expect = SIZE_MAX, std::vector<uint32_t>* chunks = nullptr)
    {
        return emuDrain(emu(), h, expect, chunks);
    }

    std::vector<uint16_t> readout(const std::vector<uint8_t>& window, size_t count, double seconds,
                                  bool shutter, std::vector<uint32_t>* chunks = nullptr)
    {
        auto px = emuReadout(emu(), h, window, count, seconds, shutter, chunks);
        EXPECT_EQ(px.size(), count);
        return px;
    }

    // An empty vector gives 0.0 / 0, a NaN, and comparisons with it fail.
    static double mean(const std::vector<uint16_t>& v)
    {
        return std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
    }

    FT_HANDLE h = nullptr;
};

TEST_F(Ftd2xxEmu, OpensByEitherDescriptionOnlyOnceAtATime)
{
    FT_HANDLE other = nullptr;
    EXPECT_EQ(emu().open("TALVO CCD-Kamera", FT_OPEN_BY_DESCRIPTION, &other), FT_DEVICE_NOT_OPENED);
    ASSERT_EQ(emu().close(h), FT_OK);
    EXPECT_EQ(emu().close(h), FT_INVALID_HANDLE);
    uint32_t n = 0;
    EXPECT_EQ(emu().queue(h, &n), FT_INVALID_HANDLE);
    EXPECT_EQ(emu().open("TALVO Kamera", FT_OPEN_BY_DESCRIPTION, &other), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(emu().open("TALVO CCD-Kamera", 1, &other), FT_INVALID_PARAMETER);
    ASSERT_EQ(emu().open("TALVO Guider-Kamera", FT_OPEN_BY_DESCRIPTION, &h), FT_OK);
    EXPECT_EQ(emu().latency(h, 8), FT_OK);
    EXPECT_EQ(emu().purge(h, FT_PURGE_RX | FT_PURGE_TX), FT_OK);
}

TEST_F(Ftd2xxEmu, VersionAndAcknowledgesFollowTheFirmware)
{
    send({0xFC});
    send({0x43});
    EXPECT_EQ(drain(), std::vector<uint8_t>{20});
    // From version 20 on every simple command is acknowledged.
    const std::vector<std::vector<uint8_t>> simple = {{0x14}, {0x21, 1}, {0x21, 0}, {0x30, 16},
                                                      {0x34}, {0x35},    {0x36},    {0x37}};
    for (const auto& c : simple) {
        send(c);
        EXPECT_EQ(drain(), std::vector<uint8_t>{0xAA}) << int(c[0]);
    }
    emu().setFirmware(19);
    send({0x43});
    EXPECT_EQ(drain(), std::vector<uint8_t>{19});
    for (const auto& c : simple) {
        send(c);
        EXPECT_TRUE(drain().empty()) << int(c[0]);
    }
    // Older firmware ignores the EEPROM and settings commands but clears with an acknowledge.
    send({0x38, 0, 0x55});
    // One drain covers both commands, so neither 0x38 nor 0x44 may have answered; the EEPROM check
    // then shows that the write was dropped too.
    send({0x44});
    EXPECT_TRUE(drain().empty());
    EXPECT_NE(emu().eeprom(0), 0x55);
    send({0x10});
    EXPECT_EQ(drain(), std::vector<uint8_t>{0xAA});
}

TEST_F(Ftd2xxEmu, SettingsBlockEchoesWindowChipSizeAndEeprom)
{
    send(window16(5, 512, 15, 768, 2, 3));
    send({0x76, 0x08, 0x02, 0x77, 0x1C, 0x03}); // 520 lines of 796 pixels
    send({0x44});
    // Numbers wider than a byte go out low byte first: 512 is 0x0200 and comes as 0, 2; 520 is
    // 0x0208 and comes as 0x08, 0x02.
    const std::vector<uint8_t> expected = {5, 0, 0, 2, 15, 0, 0, 3, 0x08, 0x02, 0x1C, 0x03, 2, 3};
    EXPECT_EQ(drain(), expected);
    send({0x38, 1, 0x42});
    EXPECT_EQ(drain(), std::vector<uint8_t>{0xAA});
    EXPECT_EQ(emu().eeprom(1), 0x42);
    // A command split over two writes is still one command.
    send({0x38, 0});
    send({0x99});
    EXPECT_EQ(drain(), std::vector<uint8_t>{0xAA});
    EXPECT_EQ(emu().eeprom(0), 0x99);
}

TEST_F(Ftd2xxEmu, TemperatureFollowsTheCoolerLevel)
{
    // A lambda that returns a value can't use the fatal assertions, so a reply of the wrong length
    // yields NAN, which fails the comparisons below.
    auto temperature = [&] {
        send({0x42});
        const auto r = drain();
        EXPECT_EQ(r.size(), 2u);
        return r.size() == 2 ? decodeTemperature(r[0] | (r[1] << 8)) : NAN;
    };
    EXPECT_NEAR(temperature(), 20.0, 0.1);
    send({0x41});
    const auto v = drain();
    ASSERT_EQ(v.size(), 2u);
    // 727 * 0.0165 is 11.9955 and 728 gives 12.012, both accepted; 726 gives 11.979 and is already
    // outside the tolerance.
    EXPECT_NEAR((v[0] | (v[1] << 8)) * 0.0165, 12.0, 0.02);

    send({0x30, 15});
    // Takes the acknowledge away; left in the queue it would make the temperature reply three
    // bytes long.
    drain();
    // After 20 the chip is still on its way, between the 20 degrees it started from and the -25 it
    // reaches after 600 more.
    emu().advance(20);
    const double partly = temperature();
    EXPECT_LT(partly, 5.0);
    EXPECT_GT(partly, -20.0);
    emu().advance(600);
    EXPECT_NEAR(temperature(), -25.0, 0.2);
    EXPECT_EQ(emu().coolerLevel(), 15);
    send({0x30, 16});
    drain();
    emu().advance(600);
    EXPECT_NEAR(temperature(), 20.0, 0.1);
}

TEST_F(Ftd2xxEmu, TemperatureReplyIsTheSensorEncodingOfTheChip)
{
    // Chip temperatures and the raw readings the host converts back to them.
    struct Case {
        double celsius;
        int raw;
    };
    for (const Case c : {Case{-33.049, 0}, Case{-18.015, 256}, Case{-2.827, 512}, Case{28.713, 1023}}) {
        emu().setAmbient(c.celsius);
        // Long enough for the chip to settle at the ambient temperature, as the reading must match
        // to the exact count.
        emu().advance(3600);
        send({0x42});
        const auto r = drain();
        ASSERT_EQ(r.size(), 2u);
        EXPECT_EQ(r[0] | (r[1] << 8), c.raw) << c.celsius;
    }
}

TEST_F(Ftd2xxEmu, WindowStreamsExactlyItsSamplesInVaryingChunks)
{
    struct Case {
        int startLine, numLines, startPixel, numPixels, bin;
    };
    // These windows hold 2048 * 3072 = 6291456, 682 * 1024 = 698368 and 7 * 3 = 21 samples; the
    // last is too small for the chunk checks below.
    for (const Case c : {Case{5, 2048, 17, 3072, 1}, Case{2, 682, 6, 1024, 3}, Case{100, 7, 200, 3, 1}}) {
        std::vector<uint32_t> chunks;
        const size_t count = static_cast<size_t>(c.numLines) * c.numPixels;
        const auto px = readout(window16(c.startLine, c.numLines, c.startPixel, c.numPixels, c.bin, c.bin),
                                count, 1, true, &chunks);
        ASSERT_EQ(px.size(), count);
        // Nothing follows the stream.
        EXPECT_TRUE(drain().empty());
        if (count > 100000) {
            const std::set<uint32_t> lengths(chunks.begin(), chunks.end());
            EXPECT_GT(lengths.size(), 20u);
            // An odd chunk cuts a 16-bit sample in two, so a reader has to carry the spare byte
            // over to the next chunk.
            EXPECT_TRUE(std::any_of(chunks.begin(), chunks.end(), [](uint32_t n) { return n % 2 == 1; }));
        }
    }
}

TEST_F(Ftd2xxEmu, PicturesAreDeterministicAndTheClosedShutterGivesADark)
{
    const auto w = window16(5, 256, 17, 384, 1, 1);
    const size_t count = 256 * 384;
    const auto light = readout(w, count, 30, true);
    const auto dark = readout(w, count, 30, false);
    const auto bias = readout(w, count, 0, false);
    EXPECT_GT(mean(light), mean(dark) + 300);
    EXPECT_GT(mean(dark), mean(bias) + 50); // dark current of a warm chip
    EXPECT_NEAR(mean(bias), 1000, 20);
    // Stars: some pixels far above the sky.
    EXPECT_GT(*std::max_element(light.begin(), light.end()), mean(light) + 2000);

    // The handle is still open here; the reset frees the camera, or the open below would fail.
    emu().reset();
    emu().freezeTime(1);
    ASSERT_EQ(emu().open("TALVO CCD-Kamera", FT_OPEN_BY_DESCRIPTION, &h), FT_OK);
    EXPECT_EQ(readout(w, count, 30, true), light);
    emu().setSeed(7);
    EXPECT_NE(readout(w, count, 30, true), light);
}

TEST_F(Ftd2xxEmu, OverscanColumnsGiveBiasOnly)
{
    // The unbinned active area of the 3100-pixel chip starts at column 16.
    const auto px = readout(window16(5, 200, 1, 32, 1, 1), 200 * 32, 60, true);
    double overscan = 0, active = 0;
    // Each line holds 32 samples, so k % 32 is the column: 0 to 15 lie before the active area and
    // 16 to 31 in it, half of the 6400 samples each.
    for (size_t k = 0; k < px.size(); ++k)
        (k % 32 < 16 ? overscan : active) += px[k];
    EXPECT_NEAR(overscan / (px.size() / 2), 1000, 5);
    EXPECT_GT(active / (px.size() / 2), 1500);
}

TEST_F(Ftd2xxEmu, ConfigurationFromTheEnvironment)
{
    emu().close(h);
    struct Case {
        const char *firmware, *model;
        int version, width;
    };
    // A name or a number can select the model. Firmware "abc" and "300" give version 20, and the
    // models "TALVO9" and "0" give the 3100-pixel chip.
    for (const Case c : {Case{"19", "TALVO402", 19, 796}, Case{"21", "3", 21, 530},
                         Case{"abc", "TALVO9", 20, 3100}, Case{"300", "0", 20, 3100}}) {
        setenv("TALVO_EMU_FIRMWARE", c.firmware, 1);
        setenv("TALVO_EMU_MODEL", c.model, 1);
        emu().reset();
        unsetenv("TALVO_EMU_FIRMWARE");
        unsetenv("TALVO_EMU_MODEL");
        EXPECT_EQ(emu().chipWidth(), c.width) << c.model;
        ASSERT_EQ(emu().open("TALVO CCD-Kamera", FT_OPEN_BY_DESCRIPTION, &h), FT_OK);
        send({0x43});
        EXPECT_EQ(drain(), std::vector<uint8_t>{static_cast<uint8_t>(c.version)}) << c.firmware;
        emu().close(h);
    }
    setenv("TALVO_EMU_UNPLUGGED", "1", 1);
    emu().reset();
    unsetenv("TALVO_EMU_UNPLUGGED");
    EXPECT_EQ(emu().open("TALVO CCD-Kamera", FT_OPEN_BY_DESCRIPTION, &h), FT_DEVICE_NOT_FOUND);
    // With the variable gone, a reset plugs the camera in again, and TearDown gets an open handle.
    emu().reset();
    ASSERT_EQ(emu().open("TALVO CCD-Kamera", FT_OPEN_BY_DESCRIPTION, &h), FT_OK);
}

TEST_F(Ftd2xxEmu, DarkCurrentFallsWithTheChipTemperature)
{
    const auto w = window16(5, 64, 17, 64, 1, 1);
    const double warm = mean(readout(w, 64 * 64, 300, false));
    send({0x30, 15});
    drain();
    emu().advance(600);
    EXPECT_LT(mean(readout(w, 64 * 64, 300, false)), warm - 500);
}

TEST_F(Ftd2xxEmu, TestModeSendsARamp)
{
    send({0x21, 1});
    drain();
    // Two lines of three pixels: the ramp counts on across the line end and starts at 0, without
    // the bias of about 1000.
    const auto px = readout(window16(1, 2, 1, 3, 1, 1), 6, 0, false);
    EXPECT_EQ(px, (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
}

TEST_F(Ftd2xxEmu, UnpluggedEverythingFailsUntilReopened)
{
    emu().setUnplugged(1);
    uint32_t n = 0, r = 0, e = 0;
    uint8_t b = 0x43;
    EXPECT_EQ(emu().write(h, &b, 1, &n), FT_IO_ERROR);
    EXPECT_EQ(emu().queue(h, &n), FT_IO_ERROR);
    EXPECT_EQ(emu().read(h, &b, 1, &n), FT_IO_ERROR);
    EXPECT_EQ(emu().status(h, &n, &r, &e), FT_IO_ERROR);
    EXPECT_EQ(emu().purge(h, 3), FT_IO_ERROR);
    FT_HANDLE other = nullptr;
    EXPECT_EQ(emu().open("TALVO CCD-Kamera", FT_OPEN_BY_DESCRIPTION, &other), FT_DEVICE_NOT_FOUND);
    emu().setUnplugged(0);
    // The old handle stays dead; closing releases it.
    EXPECT_EQ(emu().queue(h, &n), FT_IO_ERROR);
    // close() reports the error yet still releases the handle, as the open below shows.
    EXPECT_EQ(emu().close(h), FT_IO_ERROR);
    ASSERT_EQ(emu().open("TALVO CCD-Kamera", FT_OPEN_BY_DESCRIPTION, &h), FT_OK);
    send({0x43});
    EXPECT_EQ(drain().size(), 1u);
}

TEST_F(Ftd2xxEmu, StalledStreamStopsAfterTheGivenBytesUntilPurged)
{
    emu().setStall(1001);
    // 100 * 100 samples are 20000 bytes; the stall after 1001 leaves the stream in the middle of a
    // sample.
    send(window16(1, 100, 1, 100, 1, 1));
    send({0x14});
    drain();
    send({0x11});
    EXPECT_EQ(drain().size(), 1001u);
    send({0x43}); // behind the stall nothing arrives
    EXPECT_TRUE(drain().empty());
    // 3 is FT_PURGE_RX and FT_PURGE_TX together. The purge drops the rest of the picture and the
    // version reply behind it, so the last drain finds just one byte.
    ASSERT_EQ(emu().purge(h, 3), FT_OK);
    emu().setStall(-1);
    send({0x43});
    EXPECT_EQ(drain().size(), 1u);
}

} // namespace
} // namespace kov::test
