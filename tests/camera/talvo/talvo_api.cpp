/*
 * Fills the api_ table with the exports of a loaded libtalvo.so, so that tests call the driver
 * through typed pointers taken from that one copy.
 */
#include "tests/camera/talvo/talvo_api.h"

namespace kov::test {

LoadedTalvo::LoadedTalvo(const std::filesystem::path& copyDir, const std::string& driverPath)
    : lib_(copyDir, "libtalvo.so", driverPath)
{
// One token serves as table member and, through #name, as the export's text, so the two cannot
// drift apart.
#define KOV_BIND(name) lib_.bind(api_.name, #name)
    KOV_BIND(USB_Open);
    KOV_BIND(USB_Close);
    KOV_BIND(USB_ClearBuffer);
    KOV_BIND(USB_TestOn);
    KOV_BIND(USB_TestOff);
    KOV_BIND(USB_AmpOn);
    KOV_BIND(USB_AmpOff);
    KOV_BIND(USB_OpenShutter);
    KOV_BIND(USB_CloseShutter);
    KOV_BIND(USB_SetEEPROM);
    KOV_BIND(USB_GetWaitCycle);
    KOV_BIND(USB_GetVersion);
    KOV_BIND(USB_GetDllVersion);
    KOV_BIND(USB_GetSettings);
    KOV_BIND(USB_SetPhysicalChipsize);
    KOV_BIND(USB_ClearChip);
    KOV_BIND(USB_GetTemperature);
    KOV_BIND(USB_GetAkkuSpannung);
    KOV_BIND(kaf_readout);
    KOV_BIND(calc_histogramm);
    KOV_BIND(talvo_driver_bound);
    KOV_BIND(talvo_set_counter_hook);
#undef KOV_BIND
}

} // namespace kov::test
