#pragma once
// The guide window's tests on the emulated camera under a still sky, all on
// the program's fake clock.
#include "acquisition/camaccess/camera_access.h"
#include "acquisition/camwindow/cam_window.h"
#include "platform/sky/sky.h"
#include "tests/acquisition/readout/emu_readout_fixture.h"
#include "tests/guiding/window/guide_test_settings.h"

namespace kov::test {

// The emulated camera, whose time follows the program's fake clock, under a
// sky without mount errors until a test sets them. The derived fixture adds
// what its chip needs, then loads the camera window (loadCameraWindow), which
// the guide window reads through.
class GuideOnTheStillSky : public EmuReadoutTest {
protected:
    explicit GuideOnTheStillSky(bool guideAktiv)
    {
        useGuideTestSettings(guideAktiv);
        sky::SkySettings still = sky.settings();
        still.errors = 0;
        sky.setSettings(still);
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
