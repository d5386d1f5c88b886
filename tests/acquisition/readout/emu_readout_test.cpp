// The whole road through the real camera library and the emulated camera:
// the program binds libtalvo.so by name, the library speaks the USB protocol
// to libtalvo_emu.so. The emulator's time is frozen and moves with the
// program's (fake) clock, so an exposure costs no real time.
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

#include "acquisition/talvolink/talvo_link.h"
#include "core/waits/wait.h"
#include "platform/ftd2xx/emu/talvo_emu.h"
#include "tests/acquisition/readout/emu_camera.h"
#include "tests/acquisition/readout/readout_fixture.h"

namespace kov::test {
namespace {

class EmulatedCamera : public ReadoutTest {
protected:
    EmulatedCamera()
    {
        bindEmulatedCamera();
        EXPECT_EQ(talvo::USB_Open(0), 1);
        EXPECT_EQ(talvo::USB_SetPhysicalChipsize(3100, 2056), 1);
        acquisitionState().IntTime = 2;
        // The camera's time follows the program's; the shutter is watched during the wait.
        services.clock().onSleep([this](int ms) {
            talvo_emu_advance_time(ms / 1000.0);
            shutterSeenOpen = shutterSeenOpen || talvo_emu_shutter_open() != 0;
            if (onWait)
                onWait();
        });
    }
    ~EmulatedCamera() override
    {
        talvo_emu_set_unplugged(0);
        talvo_emu_set_stall(-1);
        talvo::USB_Close();
    }
    bool shutterSeenOpen = false;
    std::function<void()> onWait;
};

TEST_F(EmulatedCamera, FullPictureAndBinnedSubFrame)
{
    const CCDFrame full = ReadoutPicture(1, 1, 3072, 2048, true, false);
    ASSERT_TRUE(full.holdsPicture()) << statusBar.panels[1];
    EXPECT_TRUE(shutterSeenOpen);
    EXPECT_EQ(talvo_emu_shutter_open(), 0);
    EXPECT_EQ(talvo_emu_last_stream_bytes(), int64_t(3072) * 2048 * 2);
    EXPECT_EQ(full.Width, 3072);
    EXPECT_EQ(full.Height, 2048);
    EXPECT_EQ(full.BINNING, "1x1");
    EXPECT_EQ(full.XPIXSZ, 90);
    EXPECT_FLOAT_EQ(full.EXPOSURE, 2.0f);
    EXPECT_GE(full.EXPTRANS, 0.0f);
    EXPECT_GT(full.MaxPix, full.MinPix); // stars above the sky
    EXPECT_EQ(statusBar.panels[1].rfind("Fertig!", 0), 0u);

    cameraTables().Binning = 1;
    shutterSeenOpen = false;
    const CCDFrame sub = ReadoutPicture(101, 51, 356, 178, true, false);
    ASSERT_TRUE(sub.holdsPicture()) << statusBar.panels[1];
    EXPECT_TRUE(shutterSeenOpen);
    EXPECT_EQ(talvo_emu_last_stream_bytes(), int64_t(256) * 128 * 2);
    EXPECT_EQ(sub.Width, 256);
    EXPECT_EQ(sub.Height, 128);
    EXPECT_EQ(sub.BINNING, "2x2");
    EXPECT_EQ(sub.XPIXSZ, 180);
    EXPECT_EQ(sub.ExpFlags & 64, 64);
    EXPECT_EQ(acquisitionState().KafReadout.startPixel, 8 + 100 + 1);
    EXPECT_EQ(acquisitionState().KafReadout.startLine, 2 + 50 + 1);
    expectRestored();
}

TEST_F(EmulatedCamera, DarkNeverOpensTheShutter)
{
    acquisitionState().NoShutterAc = true;
    const CCDFrame f = ReadoutPicture(1, 1, 64, 32, true, false);
    EXPECT_TRUE(f.holdsPicture());
    EXPECT_FALSE(shutterSeenOpen);
}

TEST_F(EmulatedCamera, EscapeCancelsAndClosesTheShutter)
{
    onWait = [this] {
        if (services.clock().sleptMs() > 500)
            services.keys().pressEscape();
    };
    const CCDFrame f = ReadoutPicture(1, 1, 64, 32, true, false);
    EXPECT_EQ(f.ValidMarker[0], 1004);
    EXPECT_TRUE(shutterSeenOpen);
    EXPECT_EQ(talvo_emu_shutter_open(), 0);
    EXPECT_EQ(statusBar.panels[1], kExposureAborted);
    expectRestored();
}

// Faults on the road: the camera goes away during the exposure, or its
// stream stops part-way. No picture, error 1007, shutter closed, timers back.
TEST_F(EmulatedCamera, FaultsGiveAnInvalidFrame)
{
    struct Fault {
        const char* name;
        std::function<void()> inject;
    };
    const std::vector<Fault> faults = {
        {"stall", [] { talvo_emu_set_stall(1001); }},
        {"unplugged", [] { talvo_emu_set_unplugged(1); }},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.name);
        bool injected = false;
        onWait = [&] {
            if (!injected && talvo_emu_shutter_open()) {
                injected = true;
                fault.inject();
            }
        };
        const CCDFrame f = ReadoutPicture(1, 1, 64, 32, true, false);
        EXPECT_TRUE(injected);
        EXPECT_FALSE(f.holdsPicture());
        EXPECT_EQ(f.ValidMarker[0], 1007);
        EXPECT_EQ(statusBar.panels[1].rfind("Bild konnte nicht ausgelesen werden! Status:", 0), 0u);
        expectRestored();
        talvo_emu_set_unplugged(0);
        talvo_emu_set_stall(-1);
        EXPECT_EQ(talvo_emu_shutter_open(), 0);
        talvo::USB_Close();
        ASSERT_EQ(talvo::USB_Open(0), 1);
        talvo::USB_SetPhysicalChipsize(3100, 2056);
    }
}

} // namespace
} // namespace kov::test
