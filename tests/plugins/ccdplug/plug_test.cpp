// libCCDPlugTALVO.so's plug-in object through its operation table on the
// scripted camera: the driver record, opening, the exposure and its status,
// refused sub-frames, the cooler, the readout with its first-pixel copy, one
// model and buffer per object, the constant slots, and a closed, unplugged or
// silent camera.
#include "camera/talvo/sensor.h"
#include "tests/plugins/ccdplug/plug_fixture.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace kov::test {
namespace {

using ::testing::ElementsAre;

// Copies the bytes out because an offset in the record need not suit the alignment of T. The
// caller must keep offset plus the size of T within the vector.
template <class T> T at(const std::vector<uint8_t>& bytes, size_t offset)
{
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

// Stops at a NUL or at the field's length, so a field filled to its last byte, without a
// terminator, does not run into the next one.
std::string textAt(const std::vector<uint8_t>& bytes, size_t offset, size_t length)
{
    const char* s = reinterpret_cast<const char*>(bytes.data() + offset);
    return std::string(s, strnlen(s, length));
}

TEST_F(PlugFake, DriverInformationLandsAtItsOffsets)
{
    // The host's record is larger: bytes the plug-in does not own stay as they were.
    std::vector<uint8_t> record(512, 0xCC);
    // None of the expected results is -1, so a value the call left unwritten would show.
    int16_t a = -1, b = -1, c = -1;
    ops().getDriverInfo(p(), reinterpret_cast<CcdDriverInfo*>(record.data()), &a, &b, &c);
    EXPECT_EQ(textAt(record, 0, 30), "TALVO");
    const std::string about = textAt(record, 30, 256);
    // Finding the text at position 0 makes this a prefix test; the rest of the text is left open.
    EXPECT_EQ(about.rfind("TALVO Version 2.0\n", 0), 0u) << about;
    EXPECT_EQ(std::count(about.begin(), about.end(), '\n'), 2) << "two further lines";
    // The fields follow one another: 30 + 256 is 286, two bytes lead to 288, four to 292, and 24
    // bytes of text to the count at 316.
    EXPECT_EQ(at<int16_t>(record, 286), 0);
    EXPECT_EQ(at<int32_t>(record, 288), 1);
    EXPECT_EQ(textAt(record, 292, 24), "TALVO type");
    EXPECT_EQ(at<int32_t>(record, 316), 5);
    const char* names[] = {"TALVO402  ", "TALVO261  ", "TALVO1603 ", "TALVO3200 ", "TALVO6303 "};
    for (int i = 0; i < 5; ++i) {
        // Each entry takes 20 bytes, 16 of name and 4 of index. Entry 4 starts at 400 and ends at
        // 420, which is why byte 420 must still hold the filler. The names are padded with blanks
        // to ten characters.
        EXPECT_EQ(textAt(record, 320 + 20 * size_t(i), 16), names[i]);
        EXPECT_EQ(at<int32_t>(record, 336 + 20 * size_t(i)), i);
    }
    EXPECT_EQ(record[420], 0xCC);
    EXPECT_EQ(record[511], 0xCC);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 0);
}

TEST_F(PlugFake, OpenSendsTheChipSizeAndSwitchesTheCoolerOff)
{
    scriptFakeCamera(20);
    int32_t model = 0;
    EXPECT_EQ(ops().openCamera(p(), 0, &model), CCDPLUG_OK);
    EXPECT_EQ(ftfake::calls().front().text, "TALVO CCD-Kamera");
    EXPECT_THAT(ftfake::writes(),
                ElementsAre(Bytes{0xFC}, Bytes{0x43}, Bytes{0x76, 0x08, 0x02, 0x77, 0x1C, 0x03}));
    EXPECT_NE(ops().getImageBuffer(p()), nullptr);
    // Starts at -1 so that the 0 below is known to come from the call.
    int32_t on = -1;
    double t = 0;
    int16_t power = -1;
    ops().getCooler(p(), &on, &t, 0, &power);
    EXPECT_EQ(on, 0);
}

TEST_F(PlugFake, OpenRefusesModelsOutsideTheTableAndAMissingCamera)
{
    // With five models in the table, 5 is the first index past its end. The index is checked
    // before the driver is used, so no call is recorded.
    for (int32_t model : {5, -1, 1000}) {
        SCOPED_TRACE(model);
        int32_t m = model;
        EXPECT_EQ(ops().openCamera(p(), 0, &m), CCDPLUG_NO_CAMERA);
        EXPECT_TRUE(ftfake::calls().empty());
    }
    EXPECT_EQ(ops().openCamera(p(), 0, nullptr), CCDPLUG_NO_CAMERA);
    // Now the index is valid and the device list is empty: the same error code results, and no
    // image buffer is left behind.
    ftfake::setDevices({});
    int32_t m = 1;
    EXPECT_EQ(ops().openCamera(p(), 0, &m), CCDPLUG_NO_CAMERA);
    EXPECT_EQ(ops().getImageBuffer(p()), nullptr);
}

TEST_F(PlugFake, ExposureOfTheTalvo402ReportsSixForFiveSecondsThenClosesTheShutter)
{
    open(0);
    // Reading the counter is what moves time here, so the polling loop below brings the end of the
    // exposure nearer by itself.
    ftfake::setCounterStep(ftfake::kCounterFrequency / 1000); // 1 ms per counter read
    // The duration is in hundredths of a second: 500 stands for the five seconds measured below.
    ASSERT_EQ(start(500, 0, 0, 768, 512, 1, 1), CCDPLUG_OK);
    // The window's arguments are row start, row count, column start and column count, then the two
    // bins. With a start of 0,0 the 5 and 15 are this model's own offsets.
    EXPECT_THAT(ftfake::writes(), ElementsAre(windowBytes(5, 512, 15, 768, 1, 1), Bytes{0x34}, Bytes{0x10},
                                              Bytes{0x35}, Bytes{0x36}));
    ftfake::clearRecord();
    const double t0 = fakeNowMs();
    int16_t light = -1;
    int polls = 0;
    while (status(&light) == CCDPLUG_STATUS_EXPOSING) {
        // Bounds the loop, so an exposure that fails to end breaks the test instead of hanging it.
        ASSERT_LT(polls, 1'000'000) << "the exposure never ended";
        ASSERT_EQ(light, 1);
        ASSERT_TRUE(ftfake::writes().empty()) << "the shutter stays open while exposing";
        ++polls;
    }
    EXPECT_GT(fakeNowMs() - t0, 5000.0);
    EXPECT_LT(fakeNowMs() - t0, 5010.0);
    // At one millisecond per counter read, more than 4000 polls in about 5000 ms means that a
    // status call returns at once and does not wait.
    EXPECT_GT(polls, 4000);
    EXPECT_EQ(light, 0);
    EXPECT_THAT(ftfake::writes(), ElementsAre(Bytes{0x37})) << "the first call after the end closes it";
    ftfake::clearRecord();
    // The end was handled by the previous call; a further status reports idle without sending the
    // close command again.
    EXPECT_EQ(status(&light), CCDPLUG_STATUS_IDLE);
    EXPECT_TRUE(ftfake::calls().empty());
}

TEST_F(PlugFake, SubFramesOutsideThePictureOrWithoutABinningAreRefused)
{
    open(0);
    // Each case breaks one rule of the window check. 385 columns at bin 2 need 770 of the 768
    // available. In the last case, start plus width exceeds the 32-bit range, so a plain int32_t
    // sum would wrap and could pass as small.
    const struct {
        const char* name;
        int32_t sx, sy, w, h, bx, by;
    } cases[] = {
        {"start X 1", 1, 0, 768, 512, 1, 1},      {"too high", 0, 1, 768, 512, 1, 1},
        {"binned too wide", 0, 0, 385, 10, 2, 2}, {"negative start", -1, 0, 10, 10, 1, 1},
        {"negative size", 0, 0, -2, 10, 1, 1},    {"bin 0", 0, 0, 10, 10, 0, 1},
        {"negative bin", 0, 0, 10, 10, 1, -1},    {"overflowing sum", 2147483647, 0, 1, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(start(100, c.sx, c.sy, c.w, c.h, c.bx, c.by), CCDPLUG_OUTSIDE);
        EXPECT_TRUE(ftfake::calls().empty()) << "nothing is sent";
        // A refused start must not leave the object believing that an exposure is running.
        EXPECT_EQ(status(), CCDPLUG_STATUS_IDLE);
    }
}

// Each axis is checked with its own binning: a window that fits only when
// the other axis's bin is used is refused, one at the very edge is taken.
TEST_F(PlugFake, UnequalBinningChecksEachAxisWithItsOwnBin)
{
    open(0); // 768 x 512
    // Size times bin must stay within 768 and 512 on its own axis. At bin 4, 128 rows need exactly
    // 512 and 129 need 516; at 3 x 2, 256 x 256 needs exactly 768 x 512, and one more column needs
    // 771.
    const struct {
        int32_t w, h, bx, by;
        int32_t result;
    } cases[] = {
        {768, 128, 1, 4, CCDPLUG_OK}, {768, 129, 1, 4, CCDPLUG_OUTSIDE}, {769, 128, 1, 4, CCDPLUG_OUTSIDE},
        {192, 512, 4, 1, CCDPLUG_OK}, {193, 512, 4, 1, CCDPLUG_OUTSIDE}, {192, 513, 4, 1, CCDPLUG_OUTSIDE},
        {256, 256, 3, 2, CCDPLUG_OK}, {256, 257, 3, 2, CCDPLUG_OUTSIDE}, {257, 256, 3, 2, CCDPLUG_OUTSIDE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " bin " + std::to_string(c.bx) + "x" +
                     std::to_string(c.by));
        EXPECT_EQ(start(1, 0, 0, c.w, c.h, c.bx, c.by, 0), c.result);
    }
}

TEST_F(PlugFake, WindowOffsetsFollowBinX)
{
    open(3); // TALVO3200: offsets 47,35 / 24,18 / 17,13
    // The offset pairs are column then row, for bin 1, 2 and 3, whereas windowBytes takes the row
    // first. In the first case that makes 6 + 18 = 24 for rows and 10 + 24 = 34 for columns.
    const struct {
        int32_t sx, sy, w, h, bx, by;
        Bytes window;
    } cases[] = {
        {10, 6, 20, 10, 2, 2, windowBytes(6 + 18, 10, 10 + 24, 20, 2, 2)},
        {10, 6, 20, 10, 3, 1, windowBytes(6 + 13, 10, 10 + 17, 20, 3, 1)}, // both offsets from bin X's row
        {3, 2, 100, 50, 4, 4, windowBytes(2, 50, 3, 100, 4, 4)},           // bin 4: no offsets
    };
    for (const auto& c : cases) {
        ftfake::clearRecord();
        ASSERT_EQ(start(1, c.sx, c.sy, c.w, c.h, c.bx, c.by, 0), CCDPLUG_OK);
        // The window is the first thing a start sends; the commands behind it are covered by
        // another test.
        EXPECT_EQ(ftfake::writes().front(), c.window);
    }
    int32_t x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(start(1, 10, 6, 20, 10, 2, 2, 0), CCDPLUG_OK);
    ops().getFrame(p(), &x, &y, &w, &h);
    // The start is reported divided by the bin, 10 / 2 and 6 / 2, while the size comes back as it
    // was passed.
    EXPECT_EQ(std::vector<int32_t>({x, y, w, h}), std::vector<int32_t>({5, 3, 20, 10}));
    double px = 0, py = 0;
    // The last argument selects the binned size: 6.8 times the bin of 2 set by the last exposure
    // is 13.6. With 0 the bin is ignored.
    EXPECT_EQ(ops().getPixelSize(p(), &px, &py, 1), 1);
    EXPECT_DOUBLE_EQ(px, 13.6);
    EXPECT_DOUBLE_EQ(py, 13.6);
    EXPECT_EQ(ops().getPixelSize(p(), &px, &py, 0), 1);
    EXPECT_DOUBLE_EQ(px, 6.8);
}

TEST_F(PlugFake, LightDarkAndOpenOnly)
{
    open(0);
    // openOnly matters when light is 0: it then reduces the start to 0x36 alone. With light set,
    // both values send the same commands, and a plain dark frame leaves 0x36 out.
    const struct {
        int16_t light, openOnly;
        std::vector<Bytes> after;
    } cases[] = {
        {1, 0, {{0x34}, {0x10}, {0x35}, {0x36}}},
        {1, 1, {{0x34}, {0x10}, {0x35}, {0x36}}},
        {0, 1, {{0x36}}},
        {0, 0, {{0x34}, {0x10}, {0x35}}},
    };
    for (const auto& c : cases) {
        ftfake::clearRecord();
        ASSERT_EQ(start(1, 0, 0, 10, 10, 1, 1, c.light, c.openOnly), CCDPLUG_OK);
        auto w = ftfake::writes();
        // Skips the window command, which comes first in each case.
        EXPECT_EQ(std::vector<Bytes>(w.begin() + 1, w.end()), c.after);
    }
}

TEST_F(PlugFake, AbortEndsTheExposureAtTheNextStatus)
{
    open(0);
    // 100000 hundredths are 1000 seconds, so the idle status below is due to the abort and not to
    // the time running out.
    ASSERT_EQ(start(100000, 0, 0, 768, 512, 1, 1), CCDPLUG_OK);
    EXPECT_EQ(status(), CCDPLUG_STATUS_EXPOSING);
    ftfake::clearRecord();
    ops().abortExposure(p());
    // Aborting sends nothing itself. It leaves the closing command 0x37 to the next status call,
    // so a host has to poll once more after an abort.
    EXPECT_TRUE(ftfake::calls().empty());
    EXPECT_EQ(status(), CCDPLUG_STATUS_IDLE);
    EXPECT_THAT(ftfake::writes(), ElementsAre(Bytes{0x37}));
}

TEST_F(PlugFake, TheExposureClockSurvivesTheMillisecondClocksWrap)
{
    open(0);
    constexpr int64_t kCountsPerMs = ftfake::kCounterFrequency / 1000;
    ftfake::setCounterStep(kCountsPerMs);
    // Both starts lie one second before a boundary of a 32-bit millisecond count, the signed one
    // at 2^31 and the unsigned one at 2^32. The five-second exposure therefore crosses it after
    // one second, where comparing absolute times would go wrong.
    for (int64_t startMs : {(int64_t(1) << 31) - 1000, (int64_t(1) << 32) - 1000}) {
        SCOPED_TRACE(startMs);
        // The offset is the wanted count minus the present one, so the hooked counter starts close
        // to startMs whatever the fake counter reads.
        fakeCounterOffset() = startMs * kCountsPerMs - ftfake::counterNow();
        setCounterHook(&offsetFakeCounter, ftfake::kCounterFrequency);
        ASSERT_EQ(start(500, 0, 0, 768, 512, 1, 1), CCDPLUG_OK);
        const double t0 = fakeNowMs();
        for (int polls = 0; status() == CCDPLUG_STATUS_EXPOSING; ++polls)
            ASSERT_LT(polls, 1'000'000) << "the exposure never ended";
        EXPECT_GT(fakeNowMs() - t0, 5000.0);
        EXPECT_LT(fakeNowMs() - t0, 5010.0);
    }
}

// Reads the cooler once and returns the power. Callers that need the switch state or temperature
// pass pointers; otherwise locals take them. The power starts at -1, so an unwritten result cannot
// pass for 0.
int16_t coolerPower(const CcdPlugInOps& ops, CcdPlugIn* p, int32_t* on = nullptr, double* t = nullptr)
{
    int32_t o = -1;
    double temperature = 0;
    int16_t power = -1;
    EXPECT_EQ(ops.getCooler(p, on ? on : &o, t ? t : &temperature, 0, &power), 0);
    return power;
}

TEST_F(PlugFake, CoolerOffReadsNoPowerAndOnReadsItsLevel)
{
    open(0);
    EXPECT_EQ(ops().setCooler(p(), 0, 0, -20.0), 1);
    EXPECT_TRUE(ftfake::calls().empty()) << "setting the cooler sends nothing";
    ftfake::replyAlways(0x42, {raw16(1023)}); // 28.7 C
    int32_t on = -1;
    double t = 0;
    EXPECT_EQ(coolerPower(ops(), p(), &on, &t), 0) << "set-point 100.0: level 16, the cooler is off";
    EXPECT_EQ(on, 0);
    EXPECT_NEAR(t, talvo::sensorTemperature(1023), 1e-9);
    // Reading the cooler is also what regulates it: the call fetches the temperature with 0x42 and
    // then sends a level with 0x30. Level 16 stands for off and is reported as no power.
    EXPECT_THAT(ftfake::writes(), ElementsAre(Bytes{0x42}, Bytes{0x30, 16}));
    EXPECT_EQ(ops().setCooler(p(), 1, 0, -20.0), 1);
    // The chip is far above -20 degrees, so the level reaches its upper end, 15, which is reported
    // as 100 percent.
    EXPECT_EQ(coolerPower(ops(), p(), &on), 100) << "level 15";
    EXPECT_EQ(on, 1);
}

TEST_F(PlugFake, CoolerPowerOfAMiddleLevelAndAFailedReading)
{
    open(0);
    // 0.3 C too warm on a fresh integral: demand 7.65, level 7.
    const double chip = talvo::sensorTemperature(231);
    ops().setCooler(p(), 1, 0, chip - 0.3);
    ftfake::reply(0x42, {raw16(231)});
    // 700 / 15 is 46.67, and the fraction is cut off.
    EXPECT_EQ(coolerPower(ops(), p()), 46) << "7 x 100 / 15";
    EXPECT_THAT(ftfake::writes(), ElementsAre(Bytes{0x42}, Bytes{0x30, 7}));
    // A failed reading sends no level: the last temperature and power stay.
    ftfake::clearRecord();
    // An empty reply makes the temperature reading fail. No 0x30 may follow, since a level would
    // then rest on no measurement.
    ftfake::reply(0x42, {});
    double t = 0;
    EXPECT_EQ(coolerPower(ops(), p(), nullptr, &t), 46);
    EXPECT_NEAR(t, chip, 1e-9);
    EXPECT_THAT(ftfake::writes(), ElementsAre(Bytes{0x42}));
}

TEST_F(PlugFake, ReadImageCopiesThePixelsSecondValueIntoTheFirst)
{
    open(0);
    ASSERT_EQ(start(1, 0, 0, 3, 1, 1, 1), CCDPLUG_OK);
    // Six bytes for three pixels, low byte first, cut up so that two pixels are split between
    // reads and one read brings nothing. Joined, they are 0x1234, 0x5678 and 0x0001; the second,
    // 22136, then replaces the first.
    ftfake::reply(0x11, {{0x34, 0x12, 0x78}, {}, {0x56, 0x01}, {0x00}});
    ftfake::clearRecord();
    int16_t a = 0;
    int32_t b = 0;
    const double t0 = fakeNowMs();
    EXPECT_EQ(ops().readImage(p(), &a, &b), CCDPLUG_OK);
    EXPECT_GE(fakeNowMs() - t0, 100.0);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 100);
    const uint16_t* image = ops().getImageBuffer(p());
    EXPECT_THAT(std::vector<uint16_t>(image, image + 3), ElementsAre(22136, 22136, 1));
    // The commands are listed in decimal: 52 is 0x34, 17 is 0x11 and 53 is 0x35. The purge must
    // come before 0x11, or it could discard picture data.
    EXPECT_THAT(purgesAndCommands(), ElementsAre("52", "purge", "17", "53")) << "no start command 0x14";
}

TEST_F(PlugFake, ReadImageReportsAFailedTransferAndRefusesToRunWithoutABuffer)
{
    int16_t a = 0;
    int32_t b = 0;
    // Before an opening there is no image buffer, and the call returns before it sends anything.
    EXPECT_EQ(ops().readImage(p(), &a, &b), CCDPLUG_NO_CAMERA);
    EXPECT_TRUE(ftfake::calls().empty());

    open(0);
    ASSERT_EQ(start(1, 0, 0, 4, 1, 1, 1), CCDPLUG_OK);
    // Three of the eight bytes arrive and then nothing more, so the readout gives up after its
    // time-out of about ten seconds.
    ftfake::reply(0x11, {{0x01, 0x00, 0x02}});
    const double t0 = fakeNowMs();
    EXPECT_EQ(ops().readImage(p(), &a, &b), CCDPLUG_READ_FAILED);
    EXPECT_GT(fakeNowMs() - t0, 10000.0);
    EXPECT_LT(fakeNowMs() - t0, 10300.0);
    ftfake::failNext(Op::Write, 2); // the amplifier and the send command
    // A complete picture is waiting this time, so the failure has to come from the two refused
    // writes.
    ftfake::reply(0x11, {{1, 0, 2, 0, 3, 0, 4, 0}});
    EXPECT_EQ(ops().readImage(p(), &a, &b), CCDPLUG_READ_FAILED);
}

TEST_F(PlugFake, EachObjectChecksAgainstItsOwnModelAndBuffer)
{
    open(0);
    CcdPlugIn* big = make();
    // Opening the second object changes the model kept by the library, while the first object goes
    // on using the size it was opened with. Otherwise a 3072 x 2048 window would be accepted for
    // its smaller buffer.
    open(4, big); // the library's model is now TALVO6303
    int32_t w = 0, h = 0;
    ops().getImageSize(p(), &w, &h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(768, 512)) << "the first object keeps its own model";
    EXPECT_EQ(start(1, 0, 0, 3072, 2048, 1, 1), CCDPLUG_OUTSIDE) << "its buffer holds 768 x 512";
    EXPECT_EQ(big->ops->startExposure(big, 1, 0, 0, 3072, 2048, 1, 1, 0, 0, 0), CCDPLUG_OK);

    CcdPlugIn* fresh = make();
    fresh->ops->getImageSize(fresh, &w, &h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(3072, 2048)) << "a new object starts with the last model";
    destroy(fresh);
    destroy(big);
}

TEST_F(PlugFake, ConstantSlotsCapabilitiesAndTheDestructor)
{
    EXPECT_EQ(ops().slot14(p(), 1, 2), 0);
    EXPECT_EQ(ops().slot15(p()), 1);
    EXPECT_EQ(ops().slot16(p(), 3), 0);
    EXPECT_EQ(ops().slot18, ops().slot16) << "slot 18 is slot 16 once more";
    EXPECT_EQ(ops().slot19(p()), 0);
    ops().slot17(p());
    int32_t w = 0, h = 0, p3 = 0, p4 = 0;
    // These start at -1 because several of the expected results are 0.
    int16_t p5 = -1, p6 = -1, p7 = -1, p8 = -1, p9 = -1;
    ops().getCapabilities(p(), &w, &h, &p3, &p4, &p5, &p6, &p7, &p8, &p9);
    EXPECT_EQ(std::vector<int32_t>({w, h, p3, p4, p5, p6, p7, p8, p9}),
              std::vector<int32_t>({768, 512, 3, 3, 0, 1, 1, 0, 0}));

    destroy(nullptr); // does nothing

    CcdPlugIn* other = make();
    open(0, other);
    // Flag 0 runs the destructor without freeing the memory, so the object may still be asked for
    // its buffer and must be freed separately afterwards.
    EXPECT_EQ(other->ops->deletingDestructor(other, 0), other);
    EXPECT_EQ(other->ops->getImageBuffer(other), nullptr) << "the destructor's body closed the camera";
    EXPECT_FALSE(ftfake::deviceOpen());
    destroy(other); // flag 1 frees it
}

TEST_F(PlugFake, AClosedCameraIsNotTouchedAgain)
{
    open(0);
    ops().closeCamera(p());
    EXPECT_FALSE(ftfake::deviceOpen());
    ftfake::clearRecord();
    int32_t on = 0;
    double t = 0;
    int16_t power = 0, a = 0;
    int32_t b = 0;
    ops().getCooler(p(), &on, &t, 0, &power);
    // The window is still checked against the object's model and accepted, although nothing is
    // sent. The readout below does report the closed camera.
    EXPECT_EQ(start(1, 0, 0, 10, 10, 1, 1), CCDPLUG_OK);
    status();
    EXPECT_EQ(ops().readImage(p(), &a, &b), CCDPLUG_NO_CAMERA);
    ops().closeCamera(p());
    EXPECT_TRUE(ftfake::calls().empty()) << "the closed handle is gone: nothing reaches the driver";
}

TEST_F(PlugFake, AnUnpluggedOrSilentCameraEndsEveryCallWithinItsTimeOut)
{
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent" : "unplugged");
        // Opened anew in each round, before the fault is switched on, so that the opening itself
        // succeeds.
        open(0);
        if (silent) {
            // These commands get empty replies from here on, while writes still succeed. This is
            // the last round, so nothing has to undo it.
            for (uint8_t command : {0x10, 0x11, 0x30, 0x34, 0x35, 0x36, 0x37, 0x42})
                ftfake::replyAlways(command, {});
        } else {
            ftfake::failAll(true);
        }
        int32_t on = 0, st = 0, b = 0;
        double t = 0;
        int16_t power = 0, a = 0, light = 0;
        // The calls share one opened camera and run in this order, with closing last. A duration
        // of 0 lets the status call reach the end of the exposure. The limits are in fake
        // milliseconds, so long time-outs cost no real waiting.
        const struct {
            const char* name;
            std::function<void()> call;
            double boundMs;
        } calls[] = {
            {"StartExposure", [&] { start(0, 0, 0, 4, 1, 1, 1); }, 8300},
            {"GetStatus", [&] { ops().getStatus(p(), &st, &light); }, 2100},
            {"GetCooler", [&] { ops().getCooler(p(), &on, &t, 0, &power); }, 200},
            {"ReadImage", [&] { EXPECT_EQ(ops().readImage(p(), &a, &b), CCDPLUG_READ_FAILED); }, 14200},
            {"CloseCamera", [&] { ops().closeCamera(p()); }, 200},
        };
        for (const auto& c : calls) {
            SCOPED_TRACE(c.name);
            const double t0 = fakeNowMs();
            c.call();
            EXPECT_LT(fakeNowMs() - t0, c.boundMs);
        }
        // Without this the next round could not open the camera.
        ftfake::failAll(false);
    }
}

} // namespace
} // namespace kov::test
