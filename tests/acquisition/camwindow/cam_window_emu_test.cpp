// The camera window against the real camera library and the emulated camera:
// the load opens it and sends the chip size, the poll cools the chip while
// "Kühlen" is ticked, the unload turns the cooler off and closes the camera,
// and an unplugged camera brings the reconnection question.
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

#include "acquisition/camwindow/cam_window.h"
#include "acquisition/portsetting/camera_state.h"
#include "acquisition/talvolink/talvo_link.h"
#include "core/settings/settings.h"
#include "platform/ftd2xx/emu/talvo_emu.h"
#include "platform/testing/fakes.h"
#include "tests/acquisition/readout/emu_readout_fixture.h"

namespace kov::test {
namespace {

class EmuCamWindow : public EmuReadoutTest {
protected:
    EmuCamWindow()
    {
        talvo_emu_set_firmware(42);
        talvo_emu_set_ambient(20.0);
    }
    ~EmuCamWindow() override { talvo_emu_set_unplugged(0); }
    void tick(CamWindow& w, int n)
    {
        for (int i = 0; i < n; ++i) {
            talvo_emu_advance_time(1.0);
            static_cast<FakeTimer*>(w.timer1())->fire();
        }
    }
};

TEST_F(EmuCamWindow, OpensPollsCoolsAndClosesTheCamera)
{
    settings().AutoCooling = true;
    CamWindow w;
    w.Form_Load();
    EXPECT_EQ(talvo_emu_is_open(), 1);
    EXPECT_EQ(cameraConnectionState().Version, 42);
    EXPECT_EQ(talvo_emu_chip_width(), 3100);
    EXPECT_EQ(talvo_emu_chip_height(), 2056);
    EXPECT_EQ(w.cboBinning.size(), 2u);
    const double start = talvo_emu_chip_temperature();
    tick(w, 120);
    const double cooled = talvo_emu_chip_temperature();
    EXPECT_LT(cooled, start - 10);
    EXPECT_GT(talvo_emu_cooler_level(), 0);
    EXPECT_GT(w.pgbPower, 0);
    EXPECT_NE(w.StatusBar1[3].find("V   T="), std::string::npos);
    EXPECT_FALSE(w.lblIstTemp.empty());
    ASSERT_TRUE(w.Form_Unload());
    EXPECT_EQ(talvo_emu_is_open(), 0);
    EXPECT_EQ(talvo_emu_cooler_level(), 16);
}

TEST_F(EmuCamWindow, AnUnpluggedCameraAsksAndNoSwitchesToDemoMode)
{
    CamWindow w;
    w.Form_Load();
    talvo_emu_set_unplugged(1);
    services.ui().expectMsgBoxContaining("Verbindungsaufbau wiederholen?", MsgResult::No);
    tick(w, 1);
    EXPECT_TRUE(mainWindowLink().mnuDemoChecked);
    tick(w, 3); // demo values, no further question
    EXPECT_EQ(w.lblIstTemp, "-20.0");
    services.ui().verify();
    talvo_emu_set_unplugged(0);
}

} // namespace
} // namespace kov::test
