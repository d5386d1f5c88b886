#pragma once
// Loads a fresh copy of libtalvo.so the way the main program does (dlopen,
// then each export by name), bound to the driver library the test names:
// every test starts from a library just loaded (no device, firmware 0, empty
// window cache, integral 0).
#include "camera/talvo/talvo.h"
#include "tests/camera/talvo/fresh_library.h"

#include <filesystem>
#include <memory>
#include <string>

namespace kov::test {

struct TalvoApi {
    decltype(&::USB_Open) USB_Open;
    decltype(&::USB_Close) USB_Close;
    decltype(&::USB_ClearBuffer) USB_ClearBuffer;
    decltype(&::USB_TestOn) USB_TestOn;
    decltype(&::USB_TestOff) USB_TestOff;
    decltype(&::USB_AmpOn) USB_AmpOn;
    decltype(&::USB_AmpOff) USB_AmpOff;
    decltype(&::USB_OpenShutter) USB_OpenShutter;
    decltype(&::USB_CloseShutter) USB_CloseShutter;
    decltype(&::USB_SetEEPROM) USB_SetEEPROM;
    decltype(&::USB_GetWaitCycle) USB_GetWaitCycle;
    decltype(&::USB_GetVersion) USB_GetVersion;
    decltype(&::USB_GetDllVersion) USB_GetDllVersion;
    decltype(&::USB_GetSettings) USB_GetSettings;
    decltype(&::USB_SetPhysicalChipsize) USB_SetPhysicalChipsize;
    decltype(&::USB_ClearChip) USB_ClearChip;
    decltype(&::USB_GetTemperature) USB_GetTemperature;
    decltype(&::USB_GetAkkuSpannung) USB_GetAkkuSpannung;
    decltype(&::kaf_readout) kaf_readout;
    decltype(&::calc_histogramm) calc_histogramm;
    decltype(&::talvo_driver_bound) talvo_driver_bound;
    decltype(&::talvo_set_counter_hook) talvo_set_counter_hook;
};

class LoadedTalvo {
public:
    // driverPath goes to TALVO_FTD2XX before the load; copyDir receives the copy.
    LoadedTalvo(const std::filesystem::path& copyDir, const std::string& driverPath);
    const TalvoApi& api() const { return api_; }
    const TalvoApi* operator->() const { return &api_; }

private:
    FreshLibrary lib_;
    TalvoApi api_{};
};

} // namespace kov::test
