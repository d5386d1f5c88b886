#pragma once
// The program's binding of the camera library libtalvo.so. Nothing is loaded
// before the first call: each function binds the library (once) and then its
// own export by name when it is first called. Right after loading, the library
// is asked whether it found its USB driver (talvo_driver_bound); a library
// without its driver counts as missing. A library or export that cannot be
// found raises a KovError (53 or 453) at the call that needed it; the caller
// that opens the camera reports it and switches to demo mode.
//
// Tests may point libraryPath elsewhere before the first call, or set a
// function pointer themselves: a pointer that is already set is used as it is.
#include <cstdint>
#include <string>

#include "camera/talvo/talvo.h"

namespace kov {

inline constexpr int32_t ErrTalvoFileNotFound = 53;
inline constexpr int32_t ErrTalvoEntryPointNotFound = 453;

struct TalvoLink {
    TalvoLink() = default;
    TalvoLink(const TalvoLink&) = delete;
    TalvoLink& operator=(const TalvoLink&) = delete;
    ~TalvoLink();

    // Empty: libtalvo.so beside the program file, else the loader's search path.
    std::string libraryPath;
    void* handle = nullptr;

#define KOV_TALVO_SLOT(name) decltype(&::name) name = nullptr;
    KOV_TALVO_SLOT(USB_Open)
    KOV_TALVO_SLOT(USB_Close)
    KOV_TALVO_SLOT(USB_ClearBuffer)
    KOV_TALVO_SLOT(USB_TestOn)
    KOV_TALVO_SLOT(USB_TestOff)
    KOV_TALVO_SLOT(USB_AmpOn)
    KOV_TALVO_SLOT(USB_AmpOff)
    KOV_TALVO_SLOT(USB_OpenShutter)
    KOV_TALVO_SLOT(USB_CloseShutter)
    KOV_TALVO_SLOT(USB_SetEEPROM)
    KOV_TALVO_SLOT(USB_GetWaitCycle)
    KOV_TALVO_SLOT(USB_GetVersion)
    KOV_TALVO_SLOT(USB_GetDllVersion)
    KOV_TALVO_SLOT(USB_GetSettings)
    KOV_TALVO_SLOT(USB_SetPhysicalChipsize)
    KOV_TALVO_SLOT(USB_ClearChip)
    KOV_TALVO_SLOT(USB_GetTemperature)
    KOV_TALVO_SLOT(USB_GetAkkuSpannung)
    KOV_TALVO_SLOT(kaf_readout)
#undef KOV_TALVO_SLOT
};

// The program-wide binding.
TalvoLink& talvoLink();

// Loads the library now (when it is not loaded yet); raises like the first call would.
void loadTalvoLibrary();

// A direct command of the service windows (device settings, camera test):
// index 0 sends on, any other index off; the command's own result is not
// looked at. A library or export that cannot be found is traced under the
// window's name and shown as "Treiber für USB-Kamera nicht gefunden.".
void switchCamera(int index, uint8_t (*on)(), uint8_t (*off)(), const std::string& window);

namespace talvo {
// The camera library's exports, called through the binding.
uint8_t USB_Open(uint8_t which);
uint8_t USB_Close();
uint8_t USB_ClearBuffer();
uint8_t USB_TestOn();
uint8_t USB_TestOff();
uint8_t USB_AmpOn();
uint8_t USB_AmpOff();
uint8_t USB_OpenShutter();
uint8_t USB_CloseShutter();
uint8_t USB_SetEEPROM(uint8_t address, uint8_t value);
uint8_t USB_GetWaitCycle(double& cycles);
uint8_t USB_GetVersion(uint8_t& version);
int32_t USB_GetDllVersion();
uint8_t USB_GetSettings(uint8_t* block);
uint8_t USB_SetPhysicalChipsize(int16_t width, int16_t height);
uint8_t USB_ClearChip(uint8_t mode);
uint8_t USB_GetTemperature(double setpoint, double& temperature, uint8_t& level);
uint8_t USB_GetAkkuSpannung(double& volts);
int32_t kaf_readout(ReadoutParams& params, float* image, uint8_t test);
} // namespace talvo

} // namespace kov
