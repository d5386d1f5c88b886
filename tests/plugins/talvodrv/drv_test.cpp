// libtalvodrv.so through its d_ exports on the scripted camera: the window and
// exposure start, the sub-frame and its moves, binnings, temperature and info
// text, talvo.ini at start, the readout and its failures, the exposure clock,
// a closed, missing, unplugged or silent camera.
#include "tests/plugins/talvodrv/drv_fixture.h"

#include <functional>
#include <vector>

namespace kov::test {
namespace {

using ::testing::ElementsAre;

// Writes beginning with the window command byte 0x71.
std::vector<Bytes> windowCommands()
{
    std::vector<Bytes> out;
    for (const auto& w : ftfake::writes())
        if (!w.empty() && w[0] == 0x71)
            out.push_back(w);
    return out;
}

// Start pixel and start line of the last window command.
std::pair<int, int> lastWindowStart()
{
    // Without any window command the result is {-1, -1}, which matches no real start, and back()
    // is not called on an empty list.
    const auto w = windowCommands();
    if (w.empty())
        return {-1, -1};
    const Bytes& b = w.back();
    // Both numbers are sent low byte first: start pixel 200 is 200, 0 and a value of 768 would be
    // 0, 3.
    return {b[7] | b[8] << 8, b[1] | b[2] << 8};
}

TEST_F(DrvFake, FullFrameOfTheTalvo402StartsWithItsWindowClearAndShutter)
{
    start();
    // The sub-frame is just stored here; the camera learns of it through the window command of the
    // next StartExposure.
    ASSERT_EQ(d().Subframe(0, 0, 100000, 100000, 0), 1);
    EXPECT_EQ(d().GetWidth(0), 768);
    EXPECT_EQ(d().GetHeight(0), 512);
    EXPECT_TRUE(ftfake::calls().empty()) << "a sub-frame sends nothing";
    EXPECT_EQ(d().StartExposure(500, 1), 1);
    EXPECT_THAT(ftfake::writes(), ElementsAre(windowBytes(5, 512, 15, 768, 1, 1), Bytes{0x34}, Bytes{0x10},
                                              Bytes{0x35}, Bytes{0x36}));
    ftfake::clearRecord();
    // The second argument chooses light or dark: with 0 the closing 0x36, which opens the shutter,
    // is left out, and the rest stays the same.
    EXPECT_EQ(d().StartExposure(500, 0), 1);
    EXPECT_THAT(ftfake::writes(),
                ElementsAre(windowBytes(5, 512, 15, 768, 1, 1), Bytes{0x34}, Bytes{0x10}, Bytes{0x35}))
        << "a dark leaves the shutter closed; the window is sent at every exposure";
}

TEST_F(DrvFake, HalfSubFrameAtBinning2AndItsMovesStayInTheUsableArea)
{
    start();
    ASSERT_EQ(d().Subframe(50000, 50000, 50000, 50000, 1), 1);
    EXPECT_EQ(d().GetWidth(0), 192);
    EXPECT_EQ(d().GetHeight(0), 128);
    d().StartExposure(10, 0);
    // Pixels count from the left: start X 192 plus 8 gives 200. Lines count from the opposite
    // edge: 256 - 128 - 128 = 0 lines lie before the window, plus 3 gives 3. At 1 x 1 the offsets
    // are 15 and 5.
    EXPECT_THAT(windowCommands().back(), windowBytes(3, 128, 200, 192, 2, 2));

    // Start X 192 and start Y 128 are the largest inside the 384 x 256 area:
    // moving up or right is refused (the window would leave it), down and left work.
    const struct {
        // 1 is up, 2 down, 3 right and 4 left, one binned pixel at a time; 0 and 5 move nothing.
        // The rows form one walk, each going on from where the last one ended. Down lowers start Y
        // from 128 to 127, which raises the start line from 3 to 4.
        int direction;
        int startPixel, startLine;
    } moves[] = {{1, 200, 3}, {3, 200, 3}, {2, 200, 4}, {4, 199, 4},
                 {1, 199, 3}, {3, 200, 3}, {0, 200, 3}, {5, 200, 3}};
    for (const auto& m : moves) {
        SCOPED_TRACE("direction " + std::to_string(m.direction));
        // A refused move also returns 1, so the host cannot tell it from a done one; the window of
        // the next exposure shows the difference.
        EXPECT_EQ(d().MoveFrame(m.direction), 1);
        d().StartExposure(10, 0);
        EXPECT_EQ(lastWindowStart(), std::make_pair(m.startPixel, m.startLine));
    }
}

TEST_F(DrvFake, BinningsAndARefusedBinningIndex)
{
    // No Initialize has run: binnings, names and sub-frames work without a camera, on the 768 x
    // 512 model.
    EXPECT_EQ(d().BinningCount(), 4);
    EXPECT_STREQ(d().BinningName(0), "1 x 1");
    EXPECT_STREQ(d().BinningName(3), "4 x 4");
    // Outside 0 to 3 the name is a null pointer, not an empty text, so a caller has to test it
    // before use.
    EXPECT_EQ(d().BinningName(4), nullptr);
    EXPECT_EQ(d().BinningName(-1), nullptr);
    ASSERT_EQ(d().Subframe(0, 0, 100000, 100000, 0), 1);
    // The index is checked before anything is stored, which is why the sizes below are still those
    // of the accepted call.
    EXPECT_EQ(d().Subframe(0, 0, 100000, 100000, 4), 0);
    EXPECT_EQ(d().Subframe(0, 0, 100000, 100000, -1), 0);
    EXPECT_EQ(d().GetWidth(0), 768) << "the previous sub-frame stays";
    EXPECT_EQ(d().GetHeight(0), 512);
    EXPECT_STREQ(d().GetName(), "TALVO - Control panel");
    EXPECT_EQ(d().IsColor(), 0);
    EXPECT_EQ(d().EndDownload(0), 1);
}

TEST_F(DrvFake, TemperatureInThousandthsAndTheInfoText)
{
    start();
    EXPECT_EQ(d().GetTemperature(), 0) << "no reading yet";
    ftfake::reply(0x42, {raw16(231)}); // -19.486 C
    ftfake::reply(0x41, {raw16(763)}); // 12.294 V at 0.01611328125 V per count
    EXPECT_STREQ(d().GetInfo(), "-19.5\u00B0  12.3V");
    EXPECT_EQ(d().GetTemperature(), -19486);
    EXPECT_THAT(ftfake::writes(), ElementsAre(Bytes{0x42}, Bytes{0x30, 16}, Bytes{0x41}))
        << "one regulation step (the cooler is off), one voltage reading";

    ftfake::clearRecord();
    // GetTemperature does not ask the camera; a host that wants a new value has to make a call
    // that takes a reading, such as GetInfo.
    EXPECT_EQ(d().GetTemperature(), -19486);
    EXPECT_TRUE(ftfake::calls().empty()) << "the temperature is the last reading";

    ftfake::reply(0x42, {{0x01}}); // too short: no reading, no cooler command
    ftfake::reply(0x41, {});
    EXPECT_STREQ(d().GetInfo(), "-19.5\u00B0  12.3V") << "failed readings keep the previous values";
    // Without a valid temperature the regulation step sends no 0x30, so the cooler keeps its
    // level; the voltage is asked for all the same.
    EXPECT_THAT(ftfake::writes(), ElementsAre(Bytes{0x42}, Bytes{0x41}));
}

// The chip-size command sent at a quiet set-up and the cooler level for a warm
// chip (28.7 C) tell which model and set-point talvo.ini gave.
TEST_F(DrvFake, TalvoIniIsReadWhenTheDriverInitialises)
{
    const Bytes chip402 = {0x76, 0x08, 0x02, 0x77, 0x1C, 0x03};
    const Bytes chip6303 = {0x76, 0x08, 0x08, 0x77, 0x1C, 0x0C};
    // 16 is the cooler's off level, 15 means it works toward the set-point. A camera number
    // outside the list, whether 7 or -1, falls back to model 0 while the cooling entries still
    // count.
    const struct {
        const char* ini;
        Bytes chip;
        uint8_t level;
    } cases[] = {
        {nullptr, chip402, 16}, // no file: TALVO402, cooler off (not a set-point of 0 C)
        {"[parameter]\ncamera=4\ncooling=On\ntemperature=-10\n", chip6303, 15},
        {"[parameter]\ncamera=7\ncooling=On\ntemperature=-10\n", chip402, 15}, // no such model: 0
        {"[parameter]\ncamera=-1\n", chip402, 16},
        {"[parameter]\ncamera=4\ncooling=on\ntemperature=-10\n", chip6303, 16}, // only "On" switches on
        {"[parameter]\ncamera=4\ncooling=On\ntemperature=40\n", chip6303, 16},  // colder than 40 C already
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "no talvo.ini");
        // Each row starts without the file of the row before; the first row needs it to be absent.
        std::filesystem::remove(iniPath());
        if (c.ini)
            writeIni(c.ini);
        // The record is emptied before Initialize, since a chip command left from an earlier row
        // would satisfy Contains.
        ftfake::clearRecord();
        scriptFakeCamera(20);
        d().Initialize(0);
        d().SetupCCD(1);
        // Set-up sends the chip size, but the cooler level comes with the regulation step in
        // GetInfo, so the warm reading has to be in place before that call.
        ftfake::replyAlways(0x42, {raw16(1023)});
        d().GetInfo();
        const auto w = ftfake::writes();
        EXPECT_THAT(w, ::testing::Contains(c.chip));
        EXPECT_THAT(w, ::testing::Contains(Bytes{0x30, c.level}));
        // Closing the camera lets the next Initialize open it again and read the new talvo.ini.
        d().Finalize();
    }

    // Kovex's program folder belongs to another program: a host started from
    // a shell that names it keeps its own talvo.ini.
    TempDir kovex;
    // If this file were read, the chip command would be that of model 4; the one for the TALVO402
    // shows it was not.
    writeFile(kovex / "talvo.ini", "[parameter]\ncamera=4\ncooling=On\ntemperature=-10\n");
    ScopedEnv kovexHome("KOVALO_HOME", kovex.str());
    std::filesystem::remove(iniPath());
    ftfake::clearRecord();
    scriptFakeCamera(20);
    d().Initialize(0);
    d().SetupCCD(1);
    EXPECT_THAT(ftfake::writes(), ::testing::Contains(chip402));
    d().Finalize();
}

TEST_F(DrvFake, ReadImagePurgesStartsAndReadsSixteenBitPixelsAsTheyCame)
{
    start();
    // 3 x 1 pixels at binning 4 (usable area 192 x 128).
    ASSERT_EQ(d().Subframe(0, 0, 1563, 782, 3), 1);
    // 1563 of 100000 across 192 pixels is 3.0009, so 3; 782 across 128 lines is 1.0010, so 1. With
    // 1562 the width would be 2.999 and drop to 2.
    ASSERT_EQ(d().GetWidth(0), 3);
    ASSERT_EQ(d().GetHeight(0), 1);
    // The low byte comes first and pixels may be split between transfers: 0x34 0x12 is 4660, 0x78
    // and 0x56 join to 22136, 0x01 and 0x00 to 1. The empty transfer in between does not end the
    // picture.
    ftfake::reply(0x11, {{0x34, 0x12, 0x78}, {}, {0x56, 0x01}, {0x00}});
    // One element more than the picture holds: it must keep its 0xEEEE, which shows that nothing
    // is written past the last pixel.
    std::vector<uint16_t> buffer(4, 0xEEEE);
    EXPECT_EQ(d().ReadImage(buffer.data()), 1);
    EXPECT_THAT(buffer, ElementsAre(4660, 22136, 1, 0xEEEE)) << "no first-pixel copy in this driver";

    EXPECT_THAT(purgesAndCommands(), ElementsAre("purge", "20", "52", "17", "53"))
        << "purge, 0x14, 0x34, 0x11, 0x35";
}

TEST_F(DrvFake, ReadImageWaits100MillisecondsBeforeTheData)
{
    start();
    ASSERT_EQ(d().Subframe(0, 0, 1563, 782, 3), 1);
    // All six bytes are ready at once, so the time measured below is the driver's own wait and not
    // a slow camera. The upper limit shows that it waits once.
    ftfake::reply(0x11, {{1, 0, 2, 0, 3, 0}});
    std::vector<uint16_t> buffer(3);
    const double t0 = fakeNowMs();
    ASSERT_EQ(d().ReadImage(buffer.data()), 1);
    EXPECT_GE(fakeNowMs() - t0, 100.0);
    EXPECT_LT(fakeNowMs() - t0, 110.0);
}

TEST_F(DrvFake, ReadImageReportsAFailedCommandOrTransfer)
{
    start();
    ASSERT_EQ(d().Subframe(0, 0, 1563, 782, 3), 1);
    std::vector<uint16_t> buffer(3, 0xEEEE);

    EXPECT_EQ(d().ReadImage(nullptr), 0);
    EXPECT_TRUE(ftfake::calls().empty()) << "no buffer, no readout";

    ftfake::failNext(Op::Write); // the start command 0x14
    // The pixels are offered although the start fails, so the 0 comes from the failed command and
    // not from missing data.
    ftfake::reply(0x11, {{1, 0, 2, 0, 3, 0}});
    EXPECT_EQ(d().ReadImage(buffer.data()), 0);

    ftfake::reply(0x11, {{1, 0, 2}}); // stalls after a pixel and a half
    // Three of the six bytes arrive, so the readout waits out its 10 s for the rest. The upper
    // limit leaves room for the 100 ms before the data and the commands around it.
    const double t0 = fakeNowMs();
    EXPECT_EQ(d().ReadImage(buffer.data()), 0);
    EXPECT_GT(fakeNowMs() - t0, 10000.0);
    EXPECT_LT(fakeNowMs() - t0, 10300.0);
    EXPECT_EQ(ftfake::writes().back(), Bytes{0x35}) << "the amplifier goes off after a failure";
}

TEST_F(DrvFake, TheExposureClockRunsItsTimeAlsoAcrossTheTickCountersWrap)
{
    start();
    ftfake::replyAlways(0x42, {raw16(1023)});
    ASSERT_EQ(d().Subframe(0, 0, 100000, 100000, 0), 1);
    constexpr int64_t kCountsPerMs = ftfake::kCounterFrequency / 1000;
    // The last two starts lie 2 s before a 32-bit millisecond count passes its signed limit and
    // before it wraps to 0. In the last case an exposure begun at 4294965296 reads 3001 after 5001
    // ms; the unsigned difference is still 5001, while comparing with a stored end time could stop
    // too early or too late.
    const int64_t offsets[] = {0, ((int64_t(1) << 31) - 2000) * kCountsPerMs,
                               ((int64_t(1) << 32) - 2000) * kCountsPerMs};
    for (int64_t offset : offsets) {
        SCOPED_TRACE("tick count starts at " + std::to_string(offset / kCountsPerMs));
        // Taking off the current count makes the hook start at exactly the wanted offset, whatever
        // time the earlier rounds used up.
        fakeCounterOffset() = offset - ftfake::counterNow();
        d().setCounterHook(&offsetFakeCounter, ftfake::kCounterFrequency, nullptr);
        d().StartExposure(5000, 1);
        const double t0 = fakeNowMs();
        int polls = 0;
        // The limit on polls turns a clock that never ends into a failed check instead of an
        // endless loop.
        while (d().IsExposing() == 1 && polls < 10000)
            ++polls;
        const double elapsed = fakeNowMs() - t0;
        EXPECT_GT(elapsed, 5000.0);
        // The end is noticed at a poll, and a poll takes about 22 ms, so the exposure runs over by
        // a small amount; 5000 ms makes about 227 polls.
        EXPECT_LT(elapsed, 5100.0);
        EXPECT_GT(polls, 100) << "each poll is one regulation step of about 22 ms";
        ftfake::clearRecord();
        EXPECT_EQ(d().IsExposing(), 0);
        EXPECT_TRUE(ftfake::calls().empty()) << "no exposure, no camera traffic";
    }
}

TEST_F(DrvFake, InterruptStopsTheClockWithoutTouchingTheShutter)
{
    start();
    ASSERT_EQ(d().Subframe(0, 0, 100000, 100000, 0), 1);
    ftfake::replyAlways(0x42, {raw16(1023)});
    d().StartExposure(60000, 1);
    EXPECT_EQ(d().IsExposing(), 1);
    ftfake::clearRecord();
    // Interrupting sends no command, so the shutter opened by StartExposure stays open until
    // StartDownload sends 0x37: a host that breaks off an exposure has to make that call too.
    EXPECT_EQ(d().InterruptExposure(), 1);
    EXPECT_EQ(d().IsExposing(), 0);
    EXPECT_TRUE(ftfake::calls().empty());
    EXPECT_EQ(d().StartDownload(), 1);
    EXPECT_THAT(ftfake::writes(), ElementsAre(Bytes{0x37})) << "the host closes the shutter";
}

TEST_F(DrvFake, AfterFinalizeEveryCallFailsCleanlyWithoutTouchingTheDriver)
{
    start();
    ASSERT_EQ(d().Subframe(0, 0, 100000, 100000, 0), 1);
    EXPECT_EQ(d().Finalize(), 1);
    EXPECT_FALSE(ftfake::deviceOpen());
    // Finalize itself talks to the driver to close the camera, so the record is emptied after it.
    ftfake::clearRecord();
    std::vector<uint16_t> buffer(768 * 512);
    d().StartExposure(10, 1);
    EXPECT_EQ(d().IsExposing(), 1) << "the clock runs; the reading fails";
    EXPECT_EQ(d().ReadImage(buffer.data()), 0);
    d().StartDownload();
    d().GetInfo();
    // Set-up does not open a camera again after Finalize; that takes a new Initialize. A second
    // Finalize does no harm and returns 1.
    d().SetupCCD(1);
    EXPECT_EQ(d().GetOK(), 0);
    EXPECT_EQ(d().Finalize(), 1);
    EXPECT_TRUE(ftfake::calls().empty()) << "the closed handle is gone: nothing reaches the driver";
}

TEST_F(DrvFake, WithoutACameraInitializeSucceedsAndOkIsZero)
{
    ftfake::setDevices({});
    // Initialize and SetupCCD return 1 even with no device found, so a host learns from GetOK
    // whether there is a camera.
    EXPECT_EQ(d().Initialize(0), 1);
    EXPECT_EQ(d().SetupCCD(1), 1);
    EXPECT_EQ(d().GetOK(), 0);
    ftfake::clearRecord();
    std::vector<uint16_t> buffer(4);
    d().StartExposure(10, 1);
    EXPECT_EQ(d().ReadImage(buffer.data()), 0);
    EXPECT_TRUE(ftfake::calls().empty());
}

// Every call returns, each within the time its waits allow: acknowledges
// give up after 2 s, a pixel stream after 10 s.
TEST_F(DrvFake, AnUnpluggedOrSilentCameraEndsEveryCallWithinItsTimeOut)
{
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent" : "unplugged");
        // This works in the second round because the first one ended with Finalize and switched
        // the failures off again.
        start();
        ASSERT_EQ(d().Subframe(0, 0, 1563, 782, 3), 1);
        if (silent) {
            // A silent camera accepts the commands but gives no answer, so each wait runs to its
            // end; an unplugged one fails at the USB call itself.
            for (uint8_t command : {0x10, 0x11, 0x14, 0x30, 0x34, 0x35, 0x36, 0x37, 0x41, 0x42, 0x43})
                ftfake::replyAlways(command, {});
        } else {
            ftfake::failAll(true);
        }
        std::vector<uint16_t> buffer(3, 0xEEEE);
        // The bounds add up the waits. StartExposure has four acknowledged commands, 4 x 2 s and a
        // margin; ReadImage has three, 6 s, plus 10 s for the pixels and the 100 ms wait. Finalize
        // comes last because it closes the camera the other calls need.
        const struct {
            const char* name;
            std::function<void()> call;
            double boundMs;
        } calls[] = {
            {"StartExposure", [&] { d().StartExposure(0, 1); }, 8100},
            {"IsExposing", [&] { d().IsExposing(); }, 100},
            {"StartDownload", [&] { d().StartDownload(); }, 2100},
            {"ReadImage", [&] { EXPECT_EQ(d().ReadImage(buffer.data()), 0); }, 16200},
            {"GetInfo", [&] { d().GetInfo(); }, 100},
            {"SetupCCD", [&] { d().SetupCCD(1); }, 100},
            {"Finalize", [&] { d().Finalize(); }, 10},
        };
        for (const auto& c : calls) {
            SCOPED_TRACE(c.name);
            const double t0 = fakeNowMs();
            c.call();
            EXPECT_LT(fakeNowMs() - t0, c.boundMs);
        }
        // With no pixel data the last pixel keeps its old value, so the buffer is not filled up or
        // cleared on failure.
        EXPECT_EQ(buffer[2], 0xEEEE);
        ftfake::failAll(false);
    }
}

} // namespace
} // namespace kov::test
