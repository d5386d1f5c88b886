// Other windows reach the camera window through camaccess: loaded once on
// first use, the focus centre held inside the chip, pictures taken and saved,
// and clear answers while no camera window can be opened.
#include <gtest/gtest.h>

#include <filesystem>

#include "acquisition/camaccess/camera_access.h"
#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/cam_window_state.h"
#include "core/settings/settings.h"
#include "platform/error.h"
#include "tests/acquisition/camwindow/cam_fixture.h"

namespace kov::test {
namespace {

// Fixture whose links hand out w only after it has loaded, and whose load hook counts its calls.
// The count tells a test how often camaccess had to load the window itself.
class CameraAccessTest : public CamTest {
protected:
    CameraAccessTest()
    {
        useDemoSky();
        settings().IntTimer = 1;
        auto& links = cameraWindowLinks();
        links.openWindow = [this] { return w.loaded() ? &w : nullptr; };
        links.loadWindow = [this] {
            ++loads;
            w.Form_Load();
        };
    }

    CamWindow w;
    int loads = 0;
    TempDir pics;
};

TEST_F(CameraAccessTest, WithoutACameraWindowEveryCallSaysSo)
{
    // Empties both links set by the constructor, so a window can be neither found nor loaded. The
    // calls then answer null or false, while the file write throws KovError.
    cameraWindowLinks() = {};
    int32_t x = 10, y = 10;
    EXPECT_EQ(camaccess::window(), nullptr);
    EXPECT_FALSE(camaccess::setFocusCenter(false, x, y, true));
    EXPECT_FALSE(camaccess::setBinningValue());
    EXPECT_FALSE(camaccess::cmdPicStart_Click(0));
    EXPECT_THROW(camaccess::writeCCDFrame((pics.path() / "a.fit").string()), KovError);
}

TEST_F(CameraAccessTest, TheWindowIsLoadedOnFirstUseOnly)
{
    // openWindow only looks and never loads, so this must come before the first window() call.
    EXPECT_EQ(camaccess::openWindow(), nullptr);
    EXPECT_EQ(camaccess::window(), &w);
    EXPECT_EQ(camaccess::window(), &w);
    EXPECT_EQ(loads, 1);
}

TEST_F(CameraAccessTest, FocusCentreIsHeldInsideTheChipAndBecomesTheGuideCentre)
{
    // Half of 32 is the margin kept on each side: (2, 5) moves to (16, 16), and 30000 moves to the
    // chip's maximum less 16.
    settings().FocSize = 32;
    // The window must be loaded before the case table is built, because the third case reads
    // AktMaxX and AktMaxY.
    ASSERT_TRUE(camaccess::window());
    const auto& st = camWindowState();
    struct Case {
        int32_t x, y, wantX, wantY;
    } cases[] = {
        {2, 5, 16, 16},
        {100, 80, 100, 80},
        {30000, 30000, st.AktMaxX - 16, st.AktMaxY - 16},
    };
    for (const Case& c : cases) {
        int32_t x = c.x, y = c.y;
        ASSERT_TRUE(camaccess::setFocusCenter(false, x, y, true));
        EXPECT_EQ(x, c.wantX);
        EXPECT_EQ(y, c.wantY);
        EXPECT_EQ(st.GuideX, c.wantX);
        EXPECT_EQ(st.GuideY, c.wantY);
        EXPECT_EQ(st.FocusX, c.wantX);
        EXPECT_EQ(w.txtFY, std::to_string(c.wantY));
    }
}

TEST_F(CameraAccessTest, APreviewIsTakenAndSaved)
{
    const int32_t before = camWindowState().ExpCounter;
    ASSERT_TRUE(camaccess::cmdPicStart_Click(0));
    EXPECT_EQ(camWindowState().ExpCounter, before + 1);
    // No window() call came first, so the start command did the one load.
    EXPECT_EQ(loads, 1);
    const auto file = pics.path() / "p.fit";
    camaccess::writeCCDFrame(file.string());
    // FITS files are built from 2880-byte blocks, so a larger file holds more than a single header
    // block.
    EXPECT_GT(std::filesystem::file_size(file), 2880u);
}

} // namespace
} // namespace kov::test
