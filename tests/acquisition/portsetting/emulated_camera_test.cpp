// The hidden test buttons against the emulated camera: the dialog binds the
// camera library by name, as the program does, and the library speaks to the
// emulator through the USB driver interface.
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <dlfcn.h>

#include <cstdlib>

#include "camera/talvo/talvo.h"
#include "platform/ftd2xx/emu/talvo_emu.h"
#include "tests/acquisition/portsetting/portsetting_fixture.h"
#include "tests/support/test_support.h"

namespace kov::test {
namespace {

int64_t g_ticks = 0;
int64_t fastCounter(void*)
{
    return g_ticks += 100; // every read 10 us later at 10 MHz: no pause costs real time
}

// The emulated camera behind the camera library, as the program binds it.
class EmulatedCamera : public PortSettingTest {
protected:
    EmulatedCamera()
    {
        talvo_emu_reset();
        talvo_emu_set_firmware(20);
        lib_ = dlopen((dir / "libtalvo.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(lib_, nullptr) << dlerror();
        reinterpret_cast<decltype(&talvo_set_counter_hook)>(dlsym(lib_, "talvo_set_counter_hook"))(
            &fastCounter, 10'000'000, nullptr);
    }
    ~EmulatedCamera() override
    {
        reinterpret_cast<decltype(&USB_Close)>(dlsym(lib_, "USB_Close"))();
        dlclose(lib_);
    }
    uint8_t open() { return reinterpret_cast<decltype(&USB_Open)>(dlsym(lib_, "USB_Open"))(0); }

    const std::filesystem::path dir = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    ScopedEnv driver_{"TALVO_FTD2XX", (dir / "libtalvo_emu.so").string()};
    void* lib_ = nullptr;
};

TEST_F(EmulatedCamera, TestButtonsSwitchTheEmulatedCamera)
{
    // The camera window (of a chosen model) opens the camera before anyone reaches the dialog.
    selectCamType(25);
    ASSERT_EQ(open(), 1);
    FrmPortSetting d;
    QTest::mouseDClick(child<QLabel>(d, "lblVersion"), Qt::LeftButton);
    click(d, "cmdAmp(0)");
    EXPECT_EQ(talvo_emu_amplifier_on(), 1);
    click(d, "cmdShutter(0)");
    EXPECT_EQ(talvo_emu_shutter_open(), 1);
    click(d, "cmdTest(0)");
    EXPECT_EQ(talvo_emu_test_mode(), 1);
    click(d, "cmdAmp(1)");
    click(d, "cmdShutter(1)");
    click(d, "cmdTest(1)");
    EXPECT_EQ(talvo_emu_amplifier_on(), 0);
    EXPECT_EQ(talvo_emu_shutter_open(), 0);
    EXPECT_EQ(talvo_emu_test_mode(), 0);
    EXPECT_TRUE(services.ui().transcript().empty());
}

// A first run proposes the model whose chip the connected camera reports; an
// old firmware that reports nothing leaves the first model proposed.
TEST_F(EmulatedCamera, WithoutAModelTheConnectedCamerasOwnIsProposed)
{
    struct Case {
        int model;
        uint8_t firmware;
        const char* proposed;
    };
    for (const Case& c : {Case{5, 20, "TALVO6303"}, Case{2, 20, "TALVO1603"}, Case{5, 17, "TALVO402"}}) {
        talvo_emu_set_model(c.model);
        talvo_emu_set_firmware(c.firmware);
        FrmPortSetting d;
        EXPECT_EQ(child<QComboBox>(d, "cboKamera")->currentText().toStdString(), c.proposed) << c.model;
        EXPECT_EQ(talvo_emu_is_open(), 0) << "the camera is closed again";
        click(d, "cmdCancel");
    }
    // With a model chosen the dialog shows that one and leaves the camera alone.
    selectCamType(22);
    talvo_emu_set_firmware(20);
    FrmPortSetting d;
    EXPECT_EQ(child<QComboBox>(d, "cboKamera")->currentText().toStdString(), "TALVO1603");
}

} // namespace
} // namespace kov::test
