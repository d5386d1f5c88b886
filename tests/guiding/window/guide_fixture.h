#pragma once
// The guide window's tests on the emulated camera under a still sky, all on
// the program's fake clock.
#include "acquisition/camaccess/camera_access.h"
#include "acquisition/camwindow/cam_window.h"
#include "acquisition/talvolink/talvo_link.h"
#include "core/camtable/camtable.h"
#include "platform/ftd2xx/emu/talvo_emu.h"
#include "platform/sky/sky.h"
#include "tests/acquisition/readout/emu_camera.h"
#include "tests/acquisition/readout/readout_fixture.h"
#include "tests/guiding/window/guide_test_settings.h"

namespace kov::test {

// The camera library on the emulated camera, whose time follows the program's
// fake clock, and a sky without mount errors until a test sets them. The
// derived fixture adds what its chip needs, then loads the camera window
// (loadCameraWindow), which the guide window reads through.
class GuideOnTheStillSky : public ReadoutTest {
protected:
    explicit GuideOnTheStillSky(bool guideAktiv)
    {
        bindEmulatedCamera();
        auto& c = cameraTables().CamTable[0];
        c.TempMin = -30;
        c.TempMax = 20;
        c.TempSoll = -10;
        c.BinningCount = 2;
        settings().LowPowerValue = 11.5;
        settings().RegelIntervallMs = 333;
        useGuideTestSettings(guideAktiv);
        services.clock().onSleep([](int ms) { talvo_emu_advance_time(ms / 1000.0); });
        sky::SkySettings still = sky.settings();
        still.errors = 0;
        sky.setSettings(still);
    }
    ~GuideOnTheStillSky() override
    {
        services.clock().onSleep({});
        talvo::USB_Close();
    }
    void loadCameraWindow()
    {
        cam.Form_Load();
        cameraWindowLinks().openWindow = [this] { return &cam; };
    }

    sky::Sky sky;
    CamWindow cam;
};

} // namespace kov::test
