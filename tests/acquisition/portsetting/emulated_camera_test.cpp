// The hidden test buttons against the emulated camera: the dialog binds the
// camera library by name, as the program does, and the library speaks to the
// emulator through the USB driver interface.
#include <QLabel>
#include <QTest>
#include <dlfcn.h>

#include <cstdlib>
#include <optional>

#include "camera/talvo/talvo.h"
#include "platform/ftd2xx/emu/talvo_emu.h"
#include "tests/acquisition/portsetting/portsetting_fixture.h"

namespace kov::test {
namespace {

int64_t g_ticks = 0;
int64_t fastCounter(void*)
{
    return g_ticks += 100; // every read 10 us later at 10 MHz: no pause costs real time
}

TEST_F(PortSettingTest, TestButtonsSwitchTheEmulatedCamera)
{
    const auto dir = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const char* old = std::getenv("TALVO_FTD2XX");
    const std::optional<std::string> oldDriver = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("TALVO_FTD2XX", (dir / "libtalvo_emu.so").c_str(), 1);
    talvo_emu_reset();
    talvo_emu_set_firmware(20);
    // The camera window opens the camera before anyone reaches the dialog.
    void* lib = dlopen((dir / "libtalvo.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    reinterpret_cast<decltype(&talvo_set_counter_hook)>(dlsym(lib, "talvo_set_counter_hook"))(
        &fastCounter, 10'000'000, nullptr);
    ASSERT_EQ(reinterpret_cast<decltype(&USB_Open)>(dlsym(lib, "USB_Open"))(0), 1);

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

    reinterpret_cast<decltype(&USB_Close)>(dlsym(lib, "USB_Close"))();
    dlclose(lib);
    if (oldDriver)
        setenv("TALVO_FTD2XX", oldDriver->c_str(), 1);
    else
        unsetenv("TALVO_FTD2XX");
}

} // namespace
} // namespace kov::test
