#include "tests/camera/talvo/talvo_api.h"

#include <cstdlib>
#include <dlfcn.h>
#include <stdexcept>

namespace kov::test {

std::filesystem::path libraryDir()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

template <typename Fn> static void bind(void* handle, Fn& target, const char* name)
{
    target = reinterpret_cast<Fn>(dlsym(handle, name));
    if (!target)
        throw std::runtime_error(std::string("libtalvo.so lacks ") + name);
}

LoadedTalvo::LoadedTalvo(const std::filesystem::path& copyDir, const std::string& driverPath)
{
    const auto copy = copyDir / "libtalvo.so";
    std::filesystem::copy_file(libraryDir() / "libtalvo.so", copy,
                               std::filesystem::copy_options::overwrite_existing);
    setenv("TALVO_FTD2XX", driverPath.c_str(), 1);
    handle_ = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        throw std::runtime_error(std::string("dlopen: ") + dlerror());
#define KOV_BIND(name) bind(handle_, api_.name, #name)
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

LoadedTalvo::~LoadedTalvo()
{
    if (handle_)
        dlclose(handle_);
}

} // namespace kov::test
