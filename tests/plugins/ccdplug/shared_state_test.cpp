// The program's camera library and both plug-ins loaded into one process:
// each keeps its own link (device handle, cooler integral, counter).
#include "camera/talvo/sensor.h"
#include "plugins/talvodrv/talvodrv.h"
#include "tests/camera/talvo/talvo_api.h"
#include "tests/plugins/ccdplug/plug_fixture.h"

namespace kov::test {
namespace {

using ::testing::ElementsAre;

TEST(CameraLibraries, EachLoadedLibraryKeepsItsOwnLinkAndCoolerIntegral)
{
    ftfake::reset();
    TempDir dir;
    const std::string fake = (libraryDir() / "libtalvo_fake.so").string();
    std::filesystem::create_directories(dir / "a");
    std::filesystem::create_directories(dir / "b");
    LoadedTalvo talvo(dir / "a", fake);
    FreshLibrary plug(dir / "b", "libCCDPlugTALVO.so", fake);
    FreshLibrary drv(dir / "b", "libtalvodrv.so", fake);
    talvo->talvo_set_counter_hook(&ftfake::counter, ftfake::kCounterFrequency, nullptr);
    decltype(&::talvo_set_counter_hook) hook = nullptr;
    plug.bind(hook, "talvo_set_counter_hook");
    hook(&ftfake::counter, ftfake::kCounterFrequency, nullptr);
    drv.bind(hook, "talvo_set_counter_hook");
    hook(&ftfake::counter, ftfake::kCounterFrequency, nullptr);
    NewPlugInFn newPlugIn = nullptr;
    DeletePlugInFn deletePlugIn = nullptr;
    plug.bind(newPlugIn, "NewPlugIn");
    plug.bind(deletePlugIn, "DeletePlugIn");
    decltype(&::d_GetInfo) getInfo = nullptr;
    drv.bind(getInfo, "d_GetInfo");

    // The program's library drives its integral to +40 with a set-point far above the chip.
    scriptFakeCamera(20);
    ASSERT_EQ(talvo->USB_Open(0), 1);
    ftfake::replyAlways(0x42, {raw16(231)});
    double t = 0;
    uint8_t level = 0;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(talvo->USB_GetTemperature(60.0, &t, &level), 1);
    ASSERT_EQ(level, 16);

    // The plug-in opens the same camera with its own handle; its integral starts at 0.
    CcdPlugIn* p = newPlugIn();
    int32_t model = 0;
    ASSERT_EQ(p->ops->openCamera(p, 0, &model), CCDPLUG_OK);
    p->ops->setCooler(p, 1, 0, talvo::sensorTemperature(231) - 0.3);
    ftfake::clearRecord();
    int32_t on = 0;
    int16_t power = 0;
    p->ops->getCooler(p, &on, &t, 0, &power);
    EXPECT_THAT(ftfake::writes(), ElementsAre(Bytes{0x42}, Bytes{0x30, 7}))
        << "a shared integral of 40 would have switched the cooler off";

    // The d_ driver was never initialised: it holds no device and sends nothing.
    ftfake::clearRecord();
    getInfo();
    EXPECT_TRUE(ftfake::calls().empty());

    // Closing the plug-in's camera leaves the program's library holding its own handle.
    p->ops->closeCamera(p);
    deletePlugIn(p);
    EXPECT_EQ(talvo->USB_Close(), 0) << "the fake device is closed, but the library still tried its handle";
}

} // namespace
} // namespace kov::test

namespace kov::test {
namespace {

// Both plug-ins bind the driver as the program's library does: the one named
// by TALVO_FTD2XX, else the one beside them; without one every camera call fails.
TEST(CameraLibraries, PlugInsBindTheDriverBesideThemOrFailWithoutOne)
{
    for (const bool beside : {true, false}) {
        SCOPED_TRACE(beside ? "driver beside the plug-ins" : "no driver");
        ftfake::reset();
        scriptFakeCamera(20);
        TempDir dir;
        if (beside)
            std::filesystem::copy_file(libraryDir() / "libtalvo_fake.so", dir / "libtalvo_ftdi.so");
        FreshLibrary plug(dir.path(), "libCCDPlugTALVO.so", beside ? "" : (dir / "missing.so").string());
        FreshLibrary drv(dir.path(), "libtalvodrv.so", beside ? "" : (dir / "missing.so").string());
        decltype(&::talvo_set_counter_hook) hook = nullptr;
        for (const FreshLibrary* lib : {&plug, &drv}) {
            lib->bind(hook, "talvo_set_counter_hook");
            hook(&ftfake::counter, ftfake::kCounterFrequency, nullptr);
        }
        NewPlugInFn newPlugIn = nullptr;
        DeletePlugInFn deletePlugIn = nullptr;
        plug.bind(newPlugIn, "NewPlugIn");
        plug.bind(deletePlugIn, "DeletePlugIn");
        CcdPlugIn* p = newPlugIn();
        int32_t model = 0;
        EXPECT_EQ(p->ops->openCamera(p, 0, &model), beside ? CCDPLUG_OK : CCDPLUG_NO_CAMERA);
        p->ops->closeCamera(p);
        deletePlugIn(p);

        decltype(&::d_Initialize) initialize = nullptr;
        decltype(&::d_SetupCCD) setup = nullptr;
        decltype(&::d_GetOK) ok = nullptr;
        drv.bind(initialize, "d_Initialize");
        drv.bind(setup, "d_SetupCCD");
        drv.bind(ok, "d_GetOK");
        EXPECT_EQ(initialize(0), 1);
        EXPECT_EQ(setup(1), 1);
        EXPECT_EQ(ok(), beside ? 1 : 0);
    }
}

} // namespace
} // namespace kov::test
