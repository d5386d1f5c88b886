// libtalvodrv.so: the twenty d_ exports over one camera per loaded library.
#include "plugins/talvodrv/drv_camera.h"
#include "plugins/talvodrv/setup_dialog.h"
#include "plugins/talvodrv/talvodrv.h"

using kov::plugins::DrvCamera;

namespace {

// Must stand before g_camera, which keeps a reference to it: objects in one source file are built
// in order and destroyed in reverse.
kov::talvo::Link g_link(kov::plugins::kDrvProfile);
DrvCamera g_camera(g_link, &kov::plugins::runSetupDialog);

const char* const kBinningNames[] = {"1 x 1", "2 x 2", "3 x 3", "4 x 4"};

} // namespace

extern "C" {

int32_t d_BinningCount(void)
{
    return kov::plugins::kDrvBinnings;
}

const char* d_BinningName(int32_t index)
{
    return index >= 0 && index < kov::plugins::kDrvBinnings ? kBinningNames[index] : nullptr;
}

int32_t d_EndDownload(int32_t)
{
    return 1;
}

int32_t d_Finalize(void)
{
    g_camera.finalize();
    return 1;
}

int32_t d_GetHeight(int32_t)
{
    return g_camera.frame().height;
}

const char* d_GetInfo(void)
{
    // The pointer leads into the camera's own string, which the next d_GetInfo call rewrites, so a
    // host that keeps the text must copy it.
    return g_camera.info().c_str();
}

const char* d_GetName(void)
{
    return "TALVO - Control panel";
}

int32_t d_GetOK(void)
{
    return g_camera.ok() ? 1 : 0;
}

int32_t d_GetTemperature(void)
{
    // Gives the last stored reading without asking the camera; d_GetInfo, and d_IsExposing during
    // an exposure, refresh it. It is 0 until a first reading succeeds.
    return kov::plugins::milliDegrees(g_camera.lastTemperature());
}

int32_t d_GetWidth(int32_t)
{
    // In binned pixels, and 0 until the first accepted d_Subframe. Width times height is the
    // number of pixels the d_ReadImage buffer must hold.
    return g_camera.frame().width;
}

int32_t d_Initialize(int32_t)
{
    g_camera.initialize();
    // The 1 does not mean that a camera was found; d_GetOK tells that after d_SetupCCD.
    return 1;
}

int32_t d_InterruptExposure(void)
{
    g_camera.interruptExposure();
    return 1;
}

int32_t d_IsColor(void)
{
    return 0;
}

int32_t d_IsExposing(void)
{
    return g_camera.isExposing() ? 1 : 0;
}

int32_t d_MoveFrame(int32_t direction)
{
    g_camera.moveFrame(direction);
    return 1;
}

int32_t d_ReadImage(uint16_t* buffer)
{
    return g_camera.readImage(buffer) ? 1 : 0;
}

int32_t d_SetupCCD(int32_t quiet)
{
    g_camera.setup(quiet != 0);
    return 1;
}

int32_t d_StartDownload(void)
{
    g_camera.startDownload();
    return 1;
}

int32_t d_StartExposure(int32_t milliseconds, int32_t light)
{
    g_camera.startExposure(milliseconds, light != 0);
    return 1;
}

int32_t d_Subframe(int32_t x, int32_t y, int32_t w, int32_t h, int32_t binningIndex)
{
    return g_camera.subframe(x, y, w, h, binningIndex) ? 1 : 0;
}

void talvo_set_counter_hook(talvo_counter_fn counter, int64_t frequency, void* context)
{
    // startExposure() and isExposing() read this counter, so a hook changed during an exposure
    // would mix the ticks of two clocks.
    g_link.counter().setHook(counter, frequency, context);
}

} // extern "C"
