#pragma once
// The direct camera commands of the device settings dialog's hidden test
// buttons, reached in the camera library libtalvo.so. Nothing is loaded before
// the first call; each export is bound by name at its own first call. A
// library or export that cannot be found raises KovError (53 or 453).
//
// Tests set the function pointers (or the library path) before the first call.
#include <cstdint>
#include <string>

namespace kov {

using TalvoCommandFn = uint8_t (*)();

struct TalvoTestCommands {
    std::string libraryPath; // empty: libtalvo.so beside the program file, else the search path
    void* handle = nullptr;
    TalvoCommandFn testOn = nullptr, testOff = nullptr;
    TalvoCommandFn ampOn = nullptr, ampOff = nullptr;
    TalvoCommandFn openShutter = nullptr, closeShutter = nullptr;
};

TalvoTestCommands& talvoTestCommands();

namespace talvo {
uint8_t USB_TestOn();
uint8_t USB_TestOff();
uint8_t USB_AmpOn();
uint8_t USB_AmpOff();
uint8_t USB_OpenShutter();
uint8_t USB_CloseShutter();
} // namespace talvo

} // namespace kov
