#include "core/camtable/talvoreg_binding.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>

#include "core/error.h"
#include "core/program.h"

namespace kov {
namespace {

constexpr const char* kLibraryName = "libtalvoreg.so";

// The folder of the running program file (not KOVALO_HOME: the libraries are
// installed with the program, the settings may live elsewhere).
std::string executableDir()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

void* openLibrary(TalvoregBinding& b)
{
    if (b.handle)
        return b.handle;
    std::string shown = b.libraryPath.empty() ? std::string(kLibraryName) : b.libraryPath;
    if (!b.libraryPath.empty()) {
        b.handle = dlopen(b.libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    } else {
        const std::string dir = executableDir();
        if (!dir.empty()) {
            const std::string beside = dir + "/" + kLibraryName;
            if (access(beside.c_str(), F_OK) == 0)
                b.handle = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
        }
        if (!b.handle)
            b.handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    }
    if (!b.handle)
        throw KovError(ErrFileNotFound, "Datei nicht gefunden: " + shown, "talvoreg");
    return b.handle;
}

template <typename Fn> Fn bind(Fn& slot, const char* name)
{
    if (slot)
        return slot;
    auto& b = talvoregBinding();
    void* sym = dlsym(openLibrary(b), name);
    if (!sym) {
        throw KovError(ErrEntryPointNotFound,
                       std::string("DLL-Einsprungpunkt ") + name + " in " +
                           (b.libraryPath.empty() ? kLibraryName : b.libraryPath) + " nicht gefunden",
                       "talvoreg");
    }
    slot = reinterpret_cast<Fn>(sym);
    return slot;
}

} // namespace

TalvoregBinding::~TalvoregBinding()
{
    if (handle)
        dlclose(handle);
}

TalvoregBinding& talvoregBinding()
{
    return program().get<TalvoregBinding>();
}

namespace talvoreg {

int16_t USB_CamCount()
{
    return bind(talvoregBinding().camCount, "USB_CamCount")();
}

int16_t USB_MaxBinnings()
{
    return bind(talvoregBinding().maxBinnings, "USB_MaxBinnings")();
}

uint8_t USB_GetCamInfo(CamInfo& info, int16_t type)
{
    return bind(talvoregBinding().getCamInfo, "USB_GetCamInfo")(&info, type);
}

uint8_t USB_GetBinInfo(BinInfo& info, int16_t type, int16_t mode)
{
    return bind(talvoregBinding().getBinInfo, "USB_GetBinInfo")(&info, type, mode);
}

} // namespace talvoreg
} // namespace kov
