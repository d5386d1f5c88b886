#pragma once
// The readout fixture's program on the emulated camera: the camera library
// bound to it, the camera's time following the program's fake clock, and the
// cooler's limits and supply threshold the camera window reads.
#include "acquisition/talvolink/talvo_link.h"
#include "core/camtable/camtable.h"
#include "core/settings/settings.h"
#include "platform/ftd2xx/emu/talvo_emu.h"
#include "tests/acquisition/readout/emu_camera.h"
#include "tests/acquisition/readout/readout_fixture.h"

namespace kov::test {

class EmuReadoutTest : public ReadoutTest {
protected:
    EmuReadoutTest()
    {
        bindEmulatedCamera();
        auto& c = cameraTables().CamTable[0];
        c.TempMin = -30;
        c.TempMax = 20;
        c.TempSoll = -10;
        c.BinningCount = 2;
        settings().LowPowerValue = 11.5;
        settings().RegelIntervallMs = 333;
        services.clock().onSleep([](int ms) { talvo_emu_advance_time(ms / 1000.0); });
    }
    ~EmuReadoutTest() override
    {
        services.clock().onSleep({});
        talvo::USB_Close();
    }
};

} // namespace kov::test
