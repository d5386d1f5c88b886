/*
 * Tests how the camera tables are filled from the model registry and the settings file, and how
 * they are saved, reloaded and changed when another model is chosen. LoadCameraSettings comes
 * first in most tests; the checks then read cameraTables(), the file text or the KovError thrown.
 * Registry type 1 appears in the tables as camera 21, and registry mode 1 as binning 0. Some tests
 * put their own functions or library path into talvoregBinding() before the load, to reach
 * failures that the real registry does not produce.
 */
#include "core/camtable/camtable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "core/camtable/talvoreg_binding.h"
#include "core/ini/ini_access.h"
#include "core/numtext/numtext.h"
#include "platform/error.h"
#include "platform/program.h"
#include "tests/support/test_support.h"

namespace kov {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// The parameter is the decimal separator. Each test runs once with a comma and once with a point,
// which shows that numbers in the settings file do not depend on it.
class CamTables : public testing::TestWithParam<char> {
protected:
    CamTables() { IniFile() = (dir_ / "Kovex_setting.ini").string(); }
    // Replaces the whole file, so a case starts without keys left by an earlier one.
    void settings(const std::string& text) { writeFile(IniFile(), text); }
    std::string file() const { return readFile(IniFile()); }

    // A new start of the program on the same settings file.
    struct Restart {
        // The separator is read before the new ScopedProgram is made and set again after it, so
        // the new start still runs under the test's parameter. The settings path is likewise set
        // anew.
        explicit Restart(const std::string& ini)
        {
            const int sep = decimalChar();
            program_ = std::make_unique<ScopedProgram>();
            IniFile() = ini;
            setDecimalChar(sep);
        }
        // Held by pointer, so that its construction can wait until the constructor body has read
        // the separator.
        std::unique_ptr<ScopedProgram> program_;
    };
    // The new start lasts as long as the returned object, so callers must keep it in a variable.
    Restart restart() const { return Restart(IniFile()); }

    ScopedProgram program_;
    ScopedDecimalChar sep_{GetParam()};
    TempDir dir_;
};

std::string separatorName(const testing::TestParamInfo<char>& p)
{
    // GoogleTest accepts only letters, digits and underscores in these names, so the character
    // itself cannot be used.
    return p.param == ',' ? "Comma" : "Point";
}

INSTANTIATE_TEST_SUITE_P(Separators, CamTables, testing::Values(',', '.'), separatorName);

// Camera and binning are the numbers used by the tables: camera 21, binning 0 is the registry's
// type 1, mode 1.
struct Mode {
    int camera, binning;
    const char* label;
    int width, height, binX, binY, offX, offY;
};

// Every model's binning modes as the registry stores them (labels with the
// blanks that fill the registry's text field up to 26 bytes).
const Mode kModes[] = {
    {21, 0, "768 x 512     (1x1 Bin)", 768, 512, 1, 1, 14, 4},
    {21, 1, "384 x 256     (2x2 Bin)", 384, 256, 2, 2, 7, 2},
    {21, 2, "255 x 170     (3x3 Bin)", 255, 170, 3, 3, 5, 2},
    {21, 3, "768 x 256     (1x2 Bin)", 768, 256, 1, 2, 14, 2},
    {21, 4, "768 x 128     (1x4 Bin)", 768, 128, 1, 4, 14, 1},
    {21, 5, "768 x 64       (1x8 Bin)", 768, 63, 1, 8, 14, 1},
    {22, 0, "1536 x 1024   (1x1 Bin)", 1536, 1024, 1, 1, 14, 4},
    {22, 1, "768 x 512       (2x2 Bin)", 768, 512, 2, 2, 7, 2},
    {22, 2, "512 x 340       (3x3 Bin)", 512, 340, 3, 3, 5, 2},
    {22, 3, "384 x 256       (4x4 Bin)", 384, 256, 4, 4, 3, 1},
    {22, 4, "1536 x 512     (1x2 Bin)", 1536, 512, 1, 2, 14, 2},
    {22, 5, "1536 x 256     (1x4 Bin)", 1536, 256, 1, 4, 14, 1},
    {22, 6, "1536 x 128     (1x8 Bin)", 1536, 128, 1, 8, 14, 1},
    {23, 0, "512 x 512     (1x1 Bin)", 512, 512, 1, 1, 12, 4},
    {23, 1, "256 x 256     (2x2 Bin)", 256, 256, 2, 2, 6, 2},
    {23, 2, "170 x 170     (3x3 Bin)", 170, 170, 3, 3, 4, 2},
    {23, 3, "512 x 256     (1x2 Bin)", 512, 256, 1, 2, 12, 2},
    {24, 0, "2184 x 1472   (1x1Bin)", 2184, 1472, 1, 1, 46, 34},
    {24, 1, "1092 x 736    (2x2 Bin)", 1092, 736, 2, 2, 23, 17},
    {24, 2, "728 x 490      (3x3 Bin)", 728, 490, 3, 3, 16, 12},
    {24, 3, "546 x 368      (4x4 Bin)", 546, 368, 4, 4, 12, 9},
    {24, 4, "2184 x 736    (1x2 Bin)", 2184, 736, 1, 2, 46, 17},
    {24, 5, "2184 x 368    (1x4 Bin)", 2184, 368, 1, 4, 46, 9},
    {24, 6, "2148 x 184    (1x8 Bin)", 2184, 184, 1, 8, 46, 5},
    {25, 0, "3072 x 2048   (1x1Bin)", 3072, 2048, 1, 1, 16, 4},
    {25, 1, "1536 x 1024   (2x2 Bin)", 1536, 1024, 2, 2, 8, 2},
    {25, 2, "1024 x 682     (3x3 Bin)", 1024, 682, 3, 3, 5, 1},
    {25, 3, "768 x 512       (4x4 Bin)", 768, 512, 4, 4, 4, 1},
    {25, 4, "3072 x 1024   (1x2 Bin)", 3072, 1024, 1, 2, 16, 2},
    {25, 5, "3072 x 512     (1x4 Bin)", 3072, 512, 1, 4, 16, 1},
    {25, 6, "3072 x 256     (1x8 Bin)", 3072, 256, 1, 8, 16, 1},
};

std::string padded(const std::string& label)
{
    // The name fills 25 characters, as byte 26 of the field is a blank where the text's terminator
    // took one. A label of 23 characters gets 2 blanks; one longer than 25 would make the unsigned
    // count wrap.
    return label + std::string(26 - 1 - label.size(), ' ');
}

TEST_P(CamTables, FiveModelsAndAllTheirModesThroughTheLibrary)
{
    LoadCameraSettings();
    const auto& t = cameraTables();
    EXPECT_EQ(t.CamCount, 5);
    EXPECT_EQ(t.FirstCamTyp, 21);
    EXPECT_EQ(t.LastCamTyp, 25);
    ASSERT_EQ(t.CamTable.size(), 5u);
    // One slot more than the 8 that USB_MaxBinnings reports, since index 8 is itself valid.
    for (const auto& row : t.BinTable)
        EXPECT_EQ(row.size(), 9u); // binning indexes 0 to 8

    struct Model {
        int camera;
        const char* name;
        int x, y;
        float pix;
        int modes;
    };
    for (const Model& m : {Model{21, "TALVO402", 796, 520, 90, 6}, Model{22, "TALVO1603", 1564, 1032, 90, 7},
                           Model{23, "TALVO261", 530, 520, 200, 4}, Model{24, "TALVO3200", 2267, 1510, 68, 7},
                           Model{25, "TALVO6303", 3100, 2056, 90, 7}}) {
        SCOPED_TRACE(m.camera);
        const KameraInfo& k = t.cam(m.camera);
        EXPECT_EQ(k.Name, m.name);
        EXPECT_EQ(k.XPhysical, m.x);
        EXPECT_EQ(k.YPhysical, m.y);
        EXPECT_EQ(k.PixWidthX, m.pix);
        EXPECT_EQ(k.PixWidthY, m.pix);
        EXPECT_EQ(k.BinningCount, m.modes);
        EXPECT_EQ(k.Resolution, 65535);
        EXPECT_EQ(k.TempMin, -30);
        EXPECT_EQ(k.TempMax, 20);
        // The target temperature is not among the registry's fields checked elsewhere; without a
        // settings file it takes this default.
        EXPECT_EQ(k.TempSoll, -20.0f);
        EXPECT_FALSE(k.MirrorX);
        EXPECT_FALSE(k.MirrorY);
        // Entries beyond the model's modes stay empty.
        for (int i = m.modes; i <= 8; ++i) {
            // For camera 23 with four modes this covers indexes 4 to 8.
            EXPECT_EQ(t.bin(m.camera, i).Width, 0);
            EXPECT_EQ(t.bin(m.camera, i).Name, "");
            EXPECT_EQ(t.bin(m.camera, i).PixKorrFile, "");
        }
    }
    for (const Mode& m : kModes) {
        SCOPED_TRACE(std::to_string(m.camera) + "/" + std::to_string(m.binning));
        const BinningInfo& b = t.bin(m.camera, m.binning);
        EXPECT_EQ(b.Name, padded(m.label));
        EXPECT_EQ(b.Width, m.width);
        EXPECT_EQ(b.Height, m.height);
        EXPECT_EQ(b.BinX, m.binX);
        EXPECT_EQ(b.BinY, m.binY);
        EXPECT_EQ(b.OffX, m.offX);
        EXPECT_EQ(b.OffY, m.offY);
        EXPECT_EQ(b.PixKorrFile, pixKorrFileName(m.camera, m.binning));
    }
    // The loop above compares with the same helper that builds the name, so these two literals pin
    // its format: camera number, then binning in two digits.
    EXPECT_EQ(t.bin(21, 0).PixKorrFile, "pkor2100.txt");
    EXPECT_EQ(t.bin(25, 6).PixKorrFile, "pkor2506.txt");
    // Camera 26 and binning 9 are each one past the end; both must throw and not return a
    // neighbour's entry.
    EXPECT_THROW(t.cam(26), KovError);
    EXPECT_THROW(t.bin(21, 9), KovError);
}

TEST_P(CamTables, TheLibraryIsBoundAtTheFirstCallAndEachExportAtItsOwn)
{
    // A reference, so the checks below see each pointer as it is filled in.
    const auto& b = talvoregBinding();
    EXPECT_EQ(b.handle, nullptr);
    // This first call loads the library and looks up its own export; the other pointers stay null
    // until their functions are called.
    EXPECT_EQ(talvoreg::USB_MaxBinnings(), 8);
    EXPECT_NE(b.handle, nullptr);
    EXPECT_NE(b.maxBinnings, nullptr);
    EXPECT_EQ(b.camCount, nullptr);
    EXPECT_EQ(b.getBinInfo, nullptr);
    BinInfo info{};
    // Type 3 has only four modes. The failed call still binds its export and blanks the label.
    EXPECT_EQ(talvoreg::USB_GetBinInfo(info, 3, 5), 0);
    EXPECT_EQ(std::string(info.label), std::string(26, ' '));
    EXPECT_EQ(b.camCount, nullptr);
}

TEST_P(CamTables, FirstRunWritesTheModelSectionsAndChoosesNoCamera)
{
    LoadCameraSettings();
    const auto& t = cameraTables();
    EXPECT_EQ(t.AktTyp, NoCamera);
    EXPECT_EQ(t.Binning, 0);
    EXPECT_TRUE(t.PixKorr.empty());
    EXPECT_TRUE(t.PixKorrSets.empty());
    EXPECT_EQ(t.current(), nullptr);
    // The whole file is compared, so an extra key, a missing one or a changed order fails the
    // test. 99 is what is stored for no camera.
    std::string expected = "[Kamera]\nNum=99\nBinning=0\n";
    for (int n = 21; n <= 25; ++n)
        expected +=
            "[Kamera" + std::to_string(n) + "]\nCCD_TempSoll=-20\nMirror=0\nMirrorY=0\nBinningNum=0\n";
    EXPECT_EQ(file(), expected);
    // The switches belong to a chosen model, so without one there is nothing to save.
    EXPECT_TRUE(pixKorrSettingsToSave().empty());

    // A second start reads it back and leaves the file as it was.
    const auto second = restart();
    LoadCameraSettings();
    EXPECT_EQ(file(), expected);
}

TEST_P(CamTables, StoredValuesAndTheirLimits)
{
    struct Case {
        const char* ini;
        int aktTyp;
        int binning;
        size_t switches;
    };
    // The last two rows use the highest binning their models have, 6 of seven modes and 5 of six,
    // to show that the limit itself is accepted.
    const Case cases[] = {
        {"[Kamera]\nNum=26\nBinning=2\n", NoCamera, 0, 0}, // no such model any more
        {"[Kamera]\nNum=23\nBinning=5\n", 23, 0, 4},       // camera 23 has four modes
        {"[Kamera]\nNum=22\nBinning=6\n", 22, 6, 7},
        {"[Kamera]\nNum=21\nBinning=5\n", 21, 5, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        const auto fresh = restart();
        settings(c.ini);
        LoadCameraSettings();
        const auto& t = cameraTables();
        EXPECT_EQ(t.AktTyp, c.aktTyp);
        EXPECT_EQ(t.Binning, c.binning);
        EXPECT_EQ(t.PixKorr.size(), c.switches);
        EXPECT_EQ(t.PixKorrSets.size(), c.switches);
        // Without a camera the count is 0, and c.switches - 1 would wrap to a huge unsigned
        // number.
        if (c.switches) {
            EXPECT_EQ(t.MaxBinning, c.switches - 1);
        }
    }
}

TEST_P(CamTables, PerModelKeysAndPixelCorrectionSwitches)
{
    settings("[Kamera]\nNum=22\n[Capture]\nPixKorr3=1\nPixKorr5=\n[Kamera22]\nCCD_TempSoll=-15.5\nMirror="
             "x\nMirrorY=0\n"
             "BinningNum=3\n");
    LoadCameraSettings();
    const auto& t = cameraTables();
    // The stored text has a point and must read the same in the run with a decimal comma.
    EXPECT_EQ(t.cam(22).TempSoll, -15.5f);
    EXPECT_TRUE(t.cam(22).MirrorX); // every text but "0" is on
    EXPECT_FALSE(t.cam(22).MirrorY);
    EXPECT_EQ(t.cam(22).BinningNum, 3);
    ASSERT_EQ(t.PixKorr.size(), 7u);
    // Only these two keys stand in the [Capture] section above; the five absent ones count as off.
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(t.pixKorrOn(k), k == 3 || k == 5) << k;
    // One past the last switch answers off and does not throw, unlike cam() and bin().
    EXPECT_FALSE(t.pixKorrOn(7));
    // Every switch of the model is in the file afterwards.
    EXPECT_NE(file().find("PixKorr6=0"), std::string::npos);
    EXPECT_EQ(pixKorrSettingsToSave().size(), 7u);
    EXPECT_EQ(pixKorrSettingsToSave()[3].value, "1");
}

TEST_P(CamTables, EverythingSavedLoadsAgainUnchanged)
{
    settings("[Kamera]\nNum=24\nBinning=3\n");
    LoadCameraSettings();
    auto& t = cameraTables();
    t.cam(21).TempSoll = -12.25f;
    t.cam(24).TempSoll = 1.5e7f; // a value no dialog offers still loads again
    t.cam(25).MirrorX = true;
    t.cam(23).MirrorY = true;
    // Index 6 exists because camera 24 has seven modes.
    t.PixKorr[6] = true;
    for (const auto& v : cameraSettingsToSave())
        WriteIni(v.section, v.key, v.value, {}, true);
    for (const auto& v : pixKorrSettingsToSave())
        WriteIni(v.section, v.key, v.value);
    // Written with a point in the comma run as well.
    EXPECT_NE(file().find("CCD_TempSoll=-12.25"), std::string::npos);

    // Starts from new program state, so the values below can only come from the file.
    const auto second = restart();
    LoadCameraSettings();
    const auto& u = cameraTables();
    EXPECT_EQ(u.AktTyp, 24);
    EXPECT_EQ(u.Binning, 3);
    EXPECT_EQ(u.cam(21).TempSoll, -12.25f);
    EXPECT_EQ(u.cam(24).TempSoll, 1.5e7f);
    EXPECT_TRUE(u.cam(25).MirrorX);
    EXPECT_TRUE(u.cam(23).MirrorY);
    EXPECT_TRUE(u.pixKorrOn(6));
}

TEST_P(CamTables, ValuesThatDoNotFitEndTheLoad)
{
    struct Case {
        const char* ini;
        int32_t error;
    };
    // A number out of range and a text that is no number give different errors. 40000, for
    // example, lies above 32767, the largest signed 16-bit value.
    const Case cases[] = {
        {"[Kamera]\nNum=300\n", err::Overflow},
        {"[Kamera]\nBinning=-1\n", err::Overflow},
        {"[Kamera]\nNum=abc\n", err::TypeMismatch},
        {"[Kamera23]\nCCD_TempSoll=kalt\n", err::TypeMismatch},
        {"[Kamera21]\nBinningNum=40000\n", err::Overflow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        const auto fresh = restart();
        settings(c.ini);
        try {
            LoadCameraSettings();
            // FAIL would return from the test here; ADD_FAILURE lets the remaining cases run.
            ADD_FAILURE() << "no error";
        } catch (const KovError& e) {
            EXPECT_EQ(e.number(), c.error);
        }
    }
}

// A registry in the program itself, for the failures the real one never shows.
int16_t fakeCount()
{
    return 2;
}
int16_t fakeMaxBinnings()
{
    return 3;
}
uint8_t fakeCamInfo(CamInfo* info, int16_t type)
{
    // Blanks go into the number fields too, so the tests using this fake check no sizes or
    // temperatures.
    std::memset(info, ' ', sizeof(*info));
    info->name[26] = 0;
    // Copies two blanks, five letters and the zero, 8 bytes in all. The leading blanks let the
    // test see that the name is trimmed.
    std::memcpy(info->name, "  Eigen\0", 8);
    // Camera 21 announces two modes and camera 22 four.
    info->binModeCount = type == 1 ? 2 : 4;
    return 1;
}
uint8_t fakeBinInfo(BinInfo* info, int16_t type, int16_t mode)
{
    std::memset(info->label, ' ', sizeof(info->label) - 1);
    info->label[26] = 0;
    // Mode 2 gives 50 and mode 3 gives 33, so a width shows which mode an entry came from. The
    // mode must not be 0.
    info->width = static_cast<int16_t>(100 / mode);
    // Fails for a single pair, after the label and width have already been written.
    return type == 2 && mode == 3 ? 0 : 1;
}

TEST_P(CamTables, AModeTheRegistryDoesNotKnowEndsTheLoadWithTablesPartlyFilled)
{
    auto& b = talvoregBinding();
    // Pointers set before the load are used in place of the library's exports.
    b.camCount = fakeCount;
    b.maxBinnings = fakeMaxBinnings;
    b.getCamInfo = fakeCamInfo;
    b.getBinInfo = fakeBinInfo;
    try {
        LoadCameraSettings();
        FAIL() << "no error";
    } catch (const KovError& e) {
        EXPECT_EQ(e.number(), ErrBinningMissing);
        // The message counts as the registry does: mode 3 of type 2 is binning 2 of camera 22.
        EXPECT_EQ(e.description(), "Binning: 3 für Kamera: 2 nicht gefunden!");
    }
    const auto& t = cameraTables();
    EXPECT_EQ(t.CamCount, 2);
    EXPECT_EQ(t.cam(21).Name, "Eigen");
    EXPECT_EQ(t.bin(21, 1).Width, 50);
    EXPECT_EQ(t.bin(22, 1).Width, 50);
    // The fake had already written 33 into its record, so a refused mode must not reach the table.
    EXPECT_EQ(t.bin(22, 2).Width, 0);
}

TEST_P(CamTables, AModelWithMoreModesThanTheTableHoldsIsRefused)
{
    auto& b = talvoregBinding();
    b.camCount = fakeCount;
    b.maxBinnings = [] { return int16_t{2}; }; // room for indexes 0 to 2, camera 22 has four modes
    b.getCamInfo = fakeCamInfo;
    // Accepts every mode, which leaves the size of the table as the reason for the error.
    b.getBinInfo = [](BinInfo* info, int16_t, int16_t) -> uint8_t {
        std::memset(info, 0, sizeof(*info));
        return 1;
    };
    EXPECT_THROW(LoadCameraSettings(), KovError);
}

TEST_P(CamTables, AMissingLibraryOrExportReachesTheCaller)
{
    // The test directory is empty, so the file cannot be found there.
    talvoregBinding().libraryPath = (dir_ / "libtalvoreg.so").string();
    try {
        LoadCameraSettings();
        FAIL() << "no error";
    } catch (const KovError& e) {
        EXPECT_EQ(e.number(), ErrFileNotFound);
    }
    EXPECT_EQ(cameraTables().CamCount, 0); // so the unload saves nothing

    const auto fresh = restart();
    // This one loads, which moves the failure from opening the library to looking up an export.
    talvoregBinding().libraryPath = "libc.so.6"; // a library without the registry's exports
    try {
        LoadCameraSettings();
        FAIL() << "no error";
    } catch (const KovError& e) {
        EXPECT_EQ(e.number(), ErrEntryPointNotFound);
        // USB_CamCount is the first export the load needs, so it is the one named.
        EXPECT_NE(e.description().find("USB_CamCount"), std::string::npos);
    }
}

TEST_P(CamTables, AnyChangeOfModelRebuildsBinningSwitchesAndSetsTogether)
{
    settings("[Kamera]\nNum=25\nBinning=6\n[Capture]\nPixKorr1=1\nPixKorr5=1\n");
    LoadCameraSettings();
    auto& t = cameraTables();
    ASSERT_EQ(t.PixKorr.size(), 7u);
    t.PixKorr[2] = true; // changed during the run, not yet saved
    // Kept to show at the end that changing the model does not touch the file.
    const std::string before = file();

    // Going from seven modes to four drops switches 4 to 6 and keeps 0 to 3 as they are in memory,
    // including the unsaved change to 2.
    selectCamType(23); // four modes: binning 6 does not exist there
    EXPECT_EQ(t.AktTyp, 23);
    EXPECT_EQ(t.MaxBinning, 3);
    EXPECT_EQ(t.Binning, 0);
    EXPECT_EQ(t.PixKorr.size(), 4u);
    EXPECT_EQ(t.PixKorrSets.size(), 4u);
    EXPECT_TRUE(t.pixKorrOn(1));
    EXPECT_TRUE(t.pixKorrOn(2)); // kept from the run

    selectCamType(22); // seven modes again: 4 to 6 come from the file
    EXPECT_EQ(t.PixKorr.size(), 7u);
    EXPECT_TRUE(t.pixKorrOn(2));
    // Dropped by the change to camera 23, this switch is on again because the file has PixKorr5=1;
    // 6 has no such key there.
    EXPECT_TRUE(t.pixKorrOn(5));
    EXPECT_FALSE(t.pixKorrOn(6));
    EXPECT_EQ(file(), before); // nothing written outside load and save

    selectCamType(NoCamera);
    EXPECT_EQ(t.AktTyp, NoCamera);
    EXPECT_EQ(t.MaxBinning, 0);
    EXPECT_TRUE(t.PixKorr.empty());
    EXPECT_TRUE(t.PixKorrSets.empty());
    EXPECT_TRUE(pixKorrSettingsToSave().empty());
}

TEST_P(CamTables, TheStartUpsModelChoice)
{
    struct Case {
        const char* stored;
        std::optional<int> commandLine;
        int aktTyp;
        size_t switches;
    };
    // A command line number takes precedence over the stored one. If it names no model, the choice
    // falls to camera 21 and not to the stored camera: 24 with 30 gives 21.
    const Case cases[] = {
        {"99", std::nullopt, 21, 6}, // no camera stored: the first model
        {"24", std::nullopt, 24, 7}, {"24", 23, 23, 4}, {"24", 30, 21, 6}, // "/K30": no such model
        {"99", 22, 22, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " /K" + (c.commandLine ? std::to_string(*c.commandLine) : "-"));
        const auto fresh = restart();
        // Binning 6 is stored in each case, though cameras 21 and 23 have no such mode; the last
        // check below shows that it is brought back into range.
        settings(std::string("[Kamera]\nNum=") + c.stored + "\nBinning=6\n");
        LoadCameraSettings();
        // Needs the tables loaded first, as it chooses among the models they hold.
        setCamType(c.commandLine);
        const auto& t = cameraTables();
        EXPECT_EQ(t.AktTyp, c.aktTyp);
        EXPECT_EQ(t.PixKorr.size(), c.switches);
        EXPECT_EQ(t.PixKorrSets.size(), c.switches);
        EXPECT_EQ(t.MaxBinning, c.switches - 1);
        EXPECT_LE(t.Binning, t.MaxBinning);
    }
}

} // namespace
} // namespace kov
