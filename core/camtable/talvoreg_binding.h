#pragma once
// The program's binding of the model registry libtalvoreg.so. Nothing is
// loaded before the first call: each function binds the library (once) and its
// own export by name when it is first called. A library or export that cannot
// be found raises a KovError, which reaches the settings load like any other
// failure of the camera tables.
//
// Tests may point libraryPath elsewhere before the first call, or set a
// function pointer themselves: a pointer that is already set is used as it is.
#include <cstdint>
#include <string>

#include "camera/talvoreg/talvoreg.h"

namespace kov {

inline constexpr int32_t ErrFileNotFound = 53;
inline constexpr int32_t ErrEntryPointNotFound = 453;

struct TalvoregBinding {
    TalvoregBinding() = default;
    TalvoregBinding(const TalvoregBinding&) = delete;
    TalvoregBinding& operator=(const TalvoregBinding&) = delete;
    ~TalvoregBinding();

    // Empty: libtalvoreg.so beside the program file, else the loader's search path.
    std::string libraryPath;
    void* handle = nullptr;
    USB_CamCount_fn camCount = nullptr;
    USB_MaxBinnings_fn maxBinnings = nullptr;
    USB_GetCamInfo_fn getCamInfo = nullptr;
    USB_GetBinInfo_fn getBinInfo = nullptr;
};

// The program-wide binding.
TalvoregBinding& talvoregBinding();

namespace talvoreg {
// The registry's exports, called through the binding.
int16_t USB_CamCount();
int16_t USB_MaxBinnings();
uint8_t USB_GetCamInfo(CamInfo& info, int16_t type);
uint8_t USB_GetBinInfo(BinInfo& info, int16_t type, int16_t mode);
} // namespace talvoreg

} // namespace kov
