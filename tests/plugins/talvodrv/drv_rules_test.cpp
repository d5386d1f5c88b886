// The d_ driver's rules without a camera: the sub-frame in the usable area,
// numbers read from texts, and the texts it shows.
#include "plugins/talvodrv/drv_frame.h"
#include "plugins/talvodrv/drv_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "tests/support/test_support.h"

namespace kov::test {
namespace {

using plugins::DrvFrame;
using plugins::kHostModels;

// Positions and sizes come in 1/100000 of the usable area of the chosen binning, and index 0 to 3
// stands for binning 1 to 4. Fractions of a pixel are dropped.
TEST(DrvSubframe, SizesAndStartsStayInsideTheBinningsUsableArea)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // In the third row 20000 of 768 is 153.6, so 153 pixels; the start at 90000 would be 691, but
    // 768 - 153 = 615 is the last that fits. Sizes are therefore settled before starts: in the
    // kMax row the size fills the whole 192 x 128 area, which leaves 0 as the sole start.
    const struct {
        int model, x, y, w, h, index;
        DrvFrame expected; // bin, start X, start Y, width, height
    } cases[] = {
        {0, 0, 0, 100000, 100000, 0, {1, 0, 0, 768, 512}},
        {0, 50000, 50000, 50000, 50000, 1, {2, 192, 128, 192, 128}},
        {0, 90000, 0, 20000, 100000, 0, {1, 615, 0, 153, 512}}, // would pass the right edge: moved back
        {0, 0, 0, 200000, 150000, 0, {1, 0, 0, 768, 512}},      // larger than the area: cut
        {0, -5000, -1, 10000, -10, 0, {1, 0, 0, 76, 0}},        // negatives: 0
        {0, kMax, kMax, kMax, kMax, 3, {4, 0, 0, 192, 128}},    // no overflow
        {0, kMin, kMin, kMin, kMin, 3, {4, 0, 0, 0, 0}},
        {3, 0, 0, 100000, 100000, 2, {3, 0, 0, 728, 490}}, // TALVO3200 at 3 x 3
        {4, 25000, 25000, 50000, 50000, 0, {1, 768, 512, 1536, 1024}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(kHostModels[c.model].name) + " " + std::to_string(c.x) + " " +
                     std::to_string(c.w));
        // A new frame for each case, so no value left from the row before can pass for a result.
        DrvFrame f;
        ASSERT_TRUE(plugins::setDrvSubframe(f, kHostModels[c.model], c.x, c.y, c.w, c.h, c.index));
        EXPECT_EQ(f.bin, c.expected.bin);
        EXPECT_EQ(f.startX, c.expected.startX);
        EXPECT_EQ(f.startY, c.expected.startY);
        EXPECT_EQ(f.width, c.expected.width);
        EXPECT_EQ(f.height, c.expected.height);
    }
}

TEST(DrvSubframe, WindowBeforeTheFirstSubFrameCarriesTheStartUnchanged)
{
    const DrvFrame none;
    const talvo::Window w = plugins::drvWindow(none, kHostModels[0]);
    EXPECT_EQ(w, (talvo::Window{0, 0, 0, 0, 0, 0}));
    DrvFrame f;
    // Direction 1 raises startY on a frame that has a binning; here it has to stay at 0.
    plugins::moveDrvFrame(f, kHostModels[0], 1);
    EXPECT_EQ(f.startY, 0) << "no binning, no usable area to move in";
}

TEST(DrvTexts, NumbersReadAsTheCLibraryReadsThem)
{
    // The integer is read from the text itself, not cut from the number: "1e2" is 100 as a number,
    // but the integer stops at the e and gives 1. A decimal comma ends both, and an integer too
    // large for 32 bits stops at the maximum.
    const struct {
        const char* text;
        double number;
        int32_t integer;
    } cases[] = {
        {"-20", -20, -20},
        {"  +5.5", 5.5, 5},
        {"-12.75abc", -12.75, -12},
        {"abc", 0, 0},
        {"", 0, 0},
        {"-", 0, 0},
        {"-20,5", -20, -20},
        {"1e2", 100, 1},
        {"99999999999", 99999999999.0, std::numeric_limits<int32_t>::max()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(plugins::leadingNumber(c.text), c.number);
        EXPECT_EQ(plugins::leadingInteger(c.text), c.integer);
    }
}

TEST(DrvTexts, InfoTextTemperatureAndSetPointBox)
{
    // Thousandths are cut toward zero, not rounded: -19499.9 becomes -19499. Values beyond the
    // 32-bit range stop at its end.
    EXPECT_EQ(plugins::milliDegrees(-19.5), -19500);
    EXPECT_EQ(plugins::milliDegrees(-19.4999), -19499);
    EXPECT_EQ(plugins::milliDegrees(1e12), std::numeric_limits<int32_t>::max());
    // The temperature carries its sign and is padded to five characters, the voltage is padded
    // too, so the text keeps its columns. One decimal is rounded: 9.96 V shows as 10.0.
    EXPECT_EQ(plugins::drvInfoText(-19.5, 12.3), "-19.5\u00B0  12.3V");
    EXPECT_EQ(plugins::drvInfoText(5.04, 9.96), " +5.0\u00B0  10.0V");
    EXPECT_EQ(plugins::drvInfoText(-105.25, 0), "-105.2\u00B0   0.0V");
    EXPECT_EQ(plugins::fixed1(-20, true), "-20.0");
    EXPECT_EQ(plugins::fixed1(5, true), "+5.0");
    // The limit is 19 bytes, the minus sign and 18 digits. In the next text the degree sign takes
    // bytes 19 and 20 in UTF-8, so the cut falls back to 18 bytes.
    EXPECT_EQ(plugins::cutTemperatureText("-12345678901234567890"), "-123456789012345678");
    EXPECT_EQ(plugins::cutTemperatureText("-12345678901234567\u00B0C"), "-12345678901234567")
        << "never inside the degree sign";
}

// talvo.ini lies in the host program's folder; only the driver's own
// variable moves it, never Kovex's KOVALO_HOME.
TEST(DrvTexts, TalvoIniLiesInTheHostsFolder)
{
    // /proc/self/exe names the running program, so this test program plays the host.
    const std::string host = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    ScopedEnv kovex("KOVALO_HOME", "/srv/kovalo");
    ScopedEnv none("TALVODRV_HOME", "");
    EXPECT_EQ(plugins::talvoIniPath(), host + "/talvo.ini");
    // The variable is read at each call, and its closing slash is not doubled in the path.
    ScopedEnv own("TALVODRV_HOME", "/srv/kamera/");
    EXPECT_EQ(plugins::talvoIniPath(), "/srv/kamera/talvo.ini");
}

} // namespace
} // namespace kov::test
