// The camera link: binding, open, the command bytes, the firmware rules, the
// acknowledge and the replies of fixed length.
#include "tests/camera/talvo/talvo_fixture.h"

#include <functional>

namespace kov::test {
namespace {

using ::testing::ElementsAre;

// The driver path lies in a new temporary folder and names no file, so binding fails while the
// library itself loads. Calls that need the camera must then return their failure value, and those
// that only compute must go on working.
TEST(TalvoBinding, WithoutDriverEveryCameraCallFailsButTheLibraryStillAnswers)
{
    TempDir dir;
    LoadedTalvo lib(dir.path(), (dir.path() / "no-such-driver.so").string());
    EXPECT_EQ(lib->talvo_driver_bound(), 0);
    EXPECT_EQ(lib->USB_GetDllVersion(), 20);
    EXPECT_EQ(lib->USB_Open(0), 0);
    EXPECT_EQ(lib->USB_AmpOn(), 0);
    double v = 0;
    EXPECT_EQ(lib->USB_GetAkkuSpannung(&v), 0);
    // Two pixels by two lines, which matches the four elements of image.
    ReadoutParams p{1, 1, 1, 2, 1, 2};
    float image[4] = {};
    EXPECT_LT(lib->kaf_readout(&p, image, 0), 0);
    // The histogram works on the caller's arrays alone, so it succeeds without a driver.
    int32_t hist[128];
    EXPECT_EQ(lib->calc_histogramm(image, 4, hist), 1);
}

TEST(TalvoBinding, ALibraryWithoutTheEightOperationsIsNotBound)
{
    TempDir dir;
    // libtalvo.so itself loads fine but offers no FT_ operation.
    LoadedTalvo lib(dir.path(), (libraryDir() / "libtalvo.so").string());
    EXPECT_EQ(lib->talvo_driver_bound(), 0);
}

// Copies the fake under the default driver name into the folder that also receives the library
// copy, so binding can succeed only if the default is looked up beside the library and not in the
// build folder.
TEST(TalvoBinding, DefaultDriverIsTheOneBesideTheLibrary)
{
    TempDir dir;
    std::filesystem::copy_file(libraryDir() / "libtalvo_fake.so", dir.path() / "libtalvo_ftdi.so");
    LoadedTalvo lib(dir.path(), ""); // TALVO_FTD2XX empty: the default
    EXPECT_EQ(lib->talvo_driver_bound(), 1);
}

TEST_F(TalvoFake, BoundToTheFakeAndDllVersionIs20)
{
    EXPECT_EQ(talvo().talvo_driver_bound(), 1);
    EXPECT_EQ(talvo().USB_GetDllVersion(), 20);
}

// The calls are checked by position, because the order matters: open, latency, purge, then a
// status check before the first write.
TEST_F(TalvoFake, OpenSequenceResetsWaitsOneSecondAndReadsTheVersion)
{
    scriptCamera(20);
    const double t0 = nowMs();
    ASSERT_EQ(talvo().USB_Open(0), 1);
    // One second after the reset, then 2 ms of command pause and 20 ms before the version reply is
    // read. The upper bound of 1100 ms shows that no further long wait is hidden in the open.
    EXPECT_GE(nowMs() - t0, 1000.0 + 20.0 + 2.0);
    EXPECT_LT(nowMs() - t0, 1100.0);
    const auto& calls = ftfake::calls();
    ASSERT_GE(calls.size(), 8u);
    EXPECT_EQ(calls[0].op, Op::OpenEx);
    EXPECT_EQ(calls[0].text, "TALVO CCD-Kamera");
    // 2 is FT_OPEN_BY_DESCRIPTION in the FTD2XX interface, which is why the text above is a
    // product description and not a serial number.
    EXPECT_EQ(calls[0].arg, 2u);
    EXPECT_EQ(calls[1].op, Op::SetLatencyTimer);
    EXPECT_EQ(calls[1].arg, 8u);
    EXPECT_EQ(calls[2].op, Op::Purge);
    // 3 is FT_PURGE_RX and FT_PURGE_TX together, so both directions are emptied.
    EXPECT_EQ(calls[2].arg, 3u);
    EXPECT_EQ(calls[3].op, Op::GetStatus);
    EXPECT_EQ(calls[4].op, Op::Write);
    EXPECT_THAT(ftfake::writes(), ElementsAre(Bytes{0xFC}, Bytes{0x43}));
    EXPECT_EQ(calls.back().op, Op::Read);
    // Firmware 20 was taken: the settings block is no longer refused.
    ftfake::reply(0x44, {Bytes(14, 7)});
    uint8_t block[14] = {};
    EXPECT_EQ(talvo().USB_GetSettings(block), 1);
}

TEST_F(TalvoFake, OpenChoosesTheDeviceByDescription)
{
    ASSERT_EQ(talvo().USB_Open(1), 1);
    EXPECT_EQ(ftfake::calls().front().text, "TALVO Guider-Kamera");
    ftfake::clearRecord();
    // An index without a description is refused before any driver call, and the device opened
    // above stays open: the close further down still succeeds.
    EXPECT_EQ(talvo().USB_Open(2), 0);
    EXPECT_TRUE(ftfake::calls().empty());

    // Only the guider is listed now, so opening index 0 finds no match and must leave no handle
    // behind for later commands to use.
    ftfake::setDevices({"TALVO Guider-Kamera"});
    ASSERT_EQ(talvo().USB_Close(), 1);
    EXPECT_EQ(talvo().USB_Open(0), 0);
    EXPECT_FALSE(ftfake::deviceOpen());
    EXPECT_EQ(talvo().USB_AmpOn(), 0);
}

// An empty standing reply silences the version query, yet the open succeeds. The settings block is
// refused below firmware 20, so its success proves that the 20 read by the earlier open was kept.
TEST_F(TalvoFake, OpenWithoutVersionReplyKeepsThePreviousVersion)
{
    openCamera(20);
    ASSERT_EQ(talvo().USB_Close(), 1);
    ftfake::replyAlways(0x43, {});
    ASSERT_EQ(talvo().USB_Open(0), 1);
    uint8_t block[14];
    ftfake::reply(0x44, {Bytes(14, 1)});
    EXPECT_EQ(talvo().USB_GetSettings(block), 1) << "firmware 20 survives an open without reply";
}

// openCamera leaves the call record empty, so the first call seen here belongs to the second open:
// it must release the old handle before it opens a new one.
TEST_F(TalvoFake, SecondOpenClosesTheFirstHandle)
{
    openCamera(19);
    ASSERT_EQ(talvo().USB_Open(0), 1);
    EXPECT_EQ(ftfake::calls().front().op, Op::Close);
}

// The fixture loads the library but opens nothing. Each call has to be refused inside the library,
// since even a status check would show up in the record.
TEST_F(TalvoFake, CallsWithoutAnOpenDeviceSendNothing)
{
    uint8_t version = 9;
    double value = 0;
    uint8_t level = 0;
    EXPECT_EQ(talvo().USB_Close(), 0);
    EXPECT_EQ(talvo().USB_ClearBuffer(), 0);
    EXPECT_EQ(talvo().USB_OpenShutter(), 0);
    EXPECT_EQ(talvo().USB_GetVersion(&version), 0);
    EXPECT_EQ(talvo().USB_ClearChip(1), 0);
    EXPECT_EQ(talvo().USB_GetTemperature(-10, &value, &level), 0);
    EXPECT_EQ(talvo().USB_SetPhysicalChipsize(10, 10), 0);
    EXPECT_TRUE(ftfake::calls().empty());
}

// One row of the command table: the export to call and the bytes it must send, all in a single
// write.
struct CommandCase {
    const char* name;
    std::function<uint8_t(const TalvoApi&)> call;
    Bytes wire;
};

TEST_F(TalvoFake, SimpleCommandsWriteTheirBytesAndPauseByFirmware)
{
    const std::vector<CommandCase> cases = {
        {"TestOn", [](const TalvoApi& t) { return t.USB_TestOn(); }, {0x21, 0x01}},
        {"TestOff", [](const TalvoApi& t) { return t.USB_TestOff(); }, {0x21, 0x00}},
        {"AmpOn", [](const TalvoApi& t) { return t.USB_AmpOn(); }, {0x34}},
        {"AmpOff", [](const TalvoApi& t) { return t.USB_AmpOff(); }, {0x35}},
        {"OpenShutter", [](const TalvoApi& t) { return t.USB_OpenShutter(); }, {0x36}},
        {"CloseShutter", [](const TalvoApi& t) { return t.USB_CloseShutter(); }, {0x37}},
    };
    // Both firmwares run in one library: the second openCamera replaces the version read by the
    // first, so the same commands change their way of pausing.
    for (uint8_t firmware : {19, 20}) {
        openCamera(firmware);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " firmware " + std::to_string(firmware));
            ftfake::clearRecord();
            const double t0 = nowMs();
            EXPECT_EQ(c.call(talvo()), 1);
            EXPECT_THAT(ftfake::writes(), ElementsAre(c.wire));
            if (firmware < 20) {
                EXPECT_EQ(count(Op::Read), 0u) << "2 ms pause, no acknowledge";
                EXPECT_GE(nowMs() - t0, 2.0);
                EXPECT_LT(nowMs() - t0, 3.0);
            } else {
                EXPECT_EQ(count(Op::Read), 1u) << "the acknowledge ends the pause";
            }
        }
    }
}

// The call list keeps failed operations, while writes() holds only those that succeeded. After one
// failed write and one failed status check, writes() is therefore empty but the count of Write is
// 1; a count of 2 would mean the second command was sent despite its failed check.
TEST_F(TalvoFake, AFailedWriteStillPausesAndFails)
{
    openCamera(19);
    ftfake::failNext(Op::Write);
    EXPECT_EQ(talvo().USB_OpenShutter(), 0);
    ftfake::failNext(Op::GetStatus);
    EXPECT_EQ(talvo().USB_CloseShutter(), 0);
    EXPECT_TRUE(ftfake::writes().empty());
    EXPECT_EQ(count(Op::Write), 1u) << "a failed status check prevents the write";
}

TEST_F(TalvoFake, FirmwareBelow20RefusesEepromAndSettingsAndClearsFully)
{
    openCamera(19);
    uint8_t block[14] = {};
    EXPECT_EQ(talvo().USB_SetEEPROM(0, 0x55), 0);
    EXPECT_EQ(talvo().USB_GetSettings(block), 0);
    EXPECT_TRUE(ftfake::calls().empty());
    // Mode 0 sends 0x12 on firmware 20, but here it falls back to 0x10. In both cases the clear
    // stands between amplifier on (0x34) and off (0x35).
    EXPECT_EQ(talvo().USB_ClearChip(0), 1);
    EXPECT_THAT(ftfake::writes(), ElementsAre(Bytes{0x34}, Bytes{0x10}, Bytes{0x35}));
}

// Unlike an open that follows an earlier good one, this fresh library has no version to fall back
// on, so the settings query is refused before it reaches the driver.
TEST_F(TalvoFake, NoVersionReadAtAllCountsAsBelow20)
{
    ftfake::replyAlways(0x43, {});
    ASSERT_EQ(talvo().USB_Open(0), 1);
    ftfake::clearRecord();
    uint8_t block[14] = {};
    EXPECT_EQ(talvo().USB_GetSettings(block), 0);
    EXPECT_TRUE(ftfake::calls().empty());
}

// Only mode 1 selects 0x10; 0 and any other value, here 7, select 0x12. Each clear brings its own
// amplifier on and off, hence nine writes before the EEPROM command.
TEST_F(TalvoFake, Firmware20ClearModesAndEeprom)
{
    openCamera(20);
    EXPECT_EQ(talvo().USB_ClearChip(0), 1);
    EXPECT_EQ(talvo().USB_ClearChip(1), 1);
    EXPECT_EQ(talvo().USB_ClearChip(7), 1);
    EXPECT_EQ(talvo().USB_SetEEPROM(1, 0xC8), 1);
    EXPECT_THAT(ftfake::writes(),
                ElementsAre(Bytes{0x34}, Bytes{0x12}, Bytes{0x35}, Bytes{0x34}, Bytes{0x10}, Bytes{0x35},
                            Bytes{0x34}, Bytes{0x12}, Bytes{0x35}, Bytes{0x38, 0x01, 0xC8}));
}

TEST_F(TalvoFake, PhysicalChipSizeBytes)
{
    openCamera(20);
    const double t0 = nowMs();
    EXPECT_EQ(talvo().USB_SetPhysicalChipsize(796, 520), 1);
    // Lines go first although they are the second argument: 520 is 0x0208, sent as 08 02, and 796
    // is 0x031C, sent as 1C 03.
    EXPECT_THAT(ftfake::writes(), ElementsAre(Bytes{0x76, 0x08, 0x02, 0x77, 0x1C, 0x03}));
    // This command is not acknowledged even on firmware 20; a fixed wait of 100 ms takes the place
    // of the read.
    EXPECT_EQ(count(Op::Read), 0u);
    EXPECT_GE(nowMs() - t0, 100.0);
}

TEST_F(TalvoFake, AcknowledgeIsOneByte0xAAWithinTwoSeconds)
{
    openCamera(20);
    // Empty polls and wrong replies are passed over until the acknowledge comes.
    ftfake::reply(0x36, {{}, {}, {0x55}, {0xAA, 0x00}, {0xAA}});
    double t0 = nowMs();
    EXPECT_EQ(talvo().USB_OpenShutter(), 1);
    EXPECT_LT(nowMs() - t0, 10.0);
    EXPECT_EQ(count(Op::Read), 5u);

    // An acknowledge that comes together with other bytes is missed: the bound ends the wait.
    ftfake::reply(0x37, {{0xAA, 0xAA}});
    t0 = nowMs();
    // The result reports the write, not the acknowledge, so a timed-out wait still returns 1.
    EXPECT_EQ(talvo().USB_CloseShutter(), 1);
    EXPECT_GE(nowMs() - t0, 2000.0);
    EXPECT_LT(nowMs() - t0, 2010.0);

    // A failing read ends it at once (one read and its one retry).
    ftfake::clearRecord();
    ftfake::reply(0x34, {});
    ftfake::failNext(Op::Read, 2);
    t0 = nowMs();
    EXPECT_EQ(talvo().USB_AmpOn(), 1);
    EXPECT_LT(nowMs() - t0, 1.0);
    EXPECT_EQ(count(Op::Read), 2u);
}

TEST_F(TalvoFake, AReadIsRetriedOnce)
{
    openCamera(20);
    // 21 differs from the 20 read at the open, so the value can only come from the second read,
    // after the first has failed.
    ftfake::reply(0x43, {{21}});
    ftfake::failNext(Op::Read, 1);
    uint8_t version = 0;
    EXPECT_EQ(talvo().USB_GetVersion(&version), 1);
    EXPECT_EQ(version, 21);
}

TEST_F(TalvoFake, QueryRepliesMustHaveTheirLength)
{
    openCamera(20);
    uint8_t version = 42;
    // A reply that is too long is refused like an empty one, and the caller's variable keeps its
    // 42.
    ftfake::reply(0x43, {{20, 21}});
    EXPECT_EQ(talvo().USB_GetVersion(&version), 0);
    EXPECT_EQ(version, 42);
    ftfake::reply(0x43, {{}});
    EXPECT_EQ(talvo().USB_GetVersion(&version), 0);
    EXPECT_EQ(version, 42);

    double cycles = -1;
    // Low byte first this is 0x80000001, or 2147483649. It lies above the signed 32-bit range, so
    // a signed conversion would turn it negative.
    ftfake::reply(0x23, {{0x01, 0x00, 0x00, 0x80}});
    EXPECT_EQ(talvo().USB_GetWaitCycle(&cycles), 1);
    EXPECT_EQ(cycles, 2147483649.0);
    ftfake::reply(0x23, {{0xFF, 0xFF, 0xFF, 0xFF}});
    EXPECT_EQ(talvo().USB_GetWaitCycle(&cycles), 1);
    EXPECT_EQ(cycles, 4294967295.0);
    ftfake::reply(0x23, {{1, 2, 3}});
    EXPECT_EQ(talvo().USB_GetWaitCycle(&cycles), 0);
    EXPECT_EQ(cycles, 4294967295.0);

    Bytes reply20(20);
    // Byte i holds i + 1, so a stored element tells which reply byte it came from: block[12] must
    // be 13.
    for (size_t i = 0; i < reply20.size(); ++i)
        reply20[i] = uint8_t(i + 1);
    uint8_t block[16];
    // Two elements more than the 14-byte block, filled with a marker, reveal any write past its
    // end. Unlike the other queries, a settings reply of the wrong length is partly stored
    // although the call returns 0.
    std::fill(std::begin(block), std::end(block), 0xEE);
    ftfake::reply(0x44, {Bytes(reply20.begin(), reply20.begin() + 13)});
    EXPECT_EQ(talvo().USB_GetSettings(block), 0);
    EXPECT_EQ(block[12], 13);
    EXPECT_EQ(block[13], 0xEE) << "13 bytes stored";
    ftfake::reply(0x44, {reply20});
    EXPECT_EQ(talvo().USB_GetSettings(block), 0);
    EXPECT_EQ(block[13], 14);
    EXPECT_EQ(block[14], 0xEE) << "only the first 14 stored";
    // A full block, as the record lays it out.
    const Bytes settings = {0x01, 0x00, 0x00, 0x02, 0x03, 0x00, 0x00, 0x0C, 0x08, 0x02, 0x1C, 0x03, 2, 3};
    ftfake::reply(0x44, {settings});
    KafSettings k{};
    // The block is copied in as raw bytes, so KafSettings must keep this layout without padding:
    // six 16-bit fields, low byte first, then two single bytes, 14 in all. For example 00 02
    // becomes NumLines 512.
    EXPECT_EQ(talvo().USB_GetSettings(reinterpret_cast<uint8_t*>(&k)), 1);
    EXPECT_EQ(k.StartLine, 1);
    EXPECT_EQ(k.NumLines, 512);
    EXPECT_EQ(k.StartPixel, 3);
    EXPECT_EQ(k.NumPixel, 3072);
    EXPECT_EQ(k.NumChipLine, 520);
    EXPECT_EQ(k.NumChipPix, 796);
    EXPECT_EQ(k.BinX, 2);
    EXPECT_EQ(k.BinY, 3);
}

TEST_F(TalvoFake, QueriesWaitBeforeReading)
{
    openCamera(20);
    ftfake::reply(0x43, {{20}});
    uint8_t version = 0;
    double t0 = nowMs();
    EXPECT_EQ(talvo().USB_GetVersion(&version), 1);
    // 2 ms of command pause plus 20 ms before the read; the wait-cycle query below uses 100 ms
    // instead, hence 102. The upper bounds leave 3 ms for the counter reads themselves.
    EXPECT_GE(nowMs() - t0, 22.0);
    EXPECT_LT(nowMs() - t0, 25.0);
    ftfake::reply(0x23, {{0, 0, 0, 0}});
    double cycles = 0;
    t0 = nowMs();
    EXPECT_EQ(talvo().USB_GetWaitCycle(&cycles), 1);
    EXPECT_GE(nowMs() - t0, 102.0);
    EXPECT_LT(nowMs() - t0, 105.0);
}

TEST_F(TalvoFake, CloseAndClearBufferReportTheDriver)
{
    openCamera(20);
    EXPECT_EQ(talvo().USB_ClearBuffer(), 1);
    ftfake::failNext(Op::Purge);
    EXPECT_EQ(talvo().USB_ClearBuffer(), 0);
    // A failing close is reported, but the handle is dropped all the same, so the next command
    // finds no device.
    ftfake::failNext(Op::Close);
    EXPECT_EQ(talvo().USB_Close(), 0);
    EXPECT_EQ(talvo().USB_AmpOn(), 0) << "the library holds no device after a close";
}

} // namespace
} // namespace kov::test
