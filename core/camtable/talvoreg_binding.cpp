/*
 * Opens libtalvoreg.so on demand and forwards the registry calls to its exports. Each wrapper
 * passes its own slot of the shared TalvoregBinding to bind, which looks the export up once and
 * then reuses the pointer.
 */
#include "core/camtable/talvoreg_binding.h"

#include <dlfcn.h>

#include "platform/error.h"
#include "platform/program.h"
#include "platform/program_library.h"

namespace kov {
namespace {

constexpr const char* kLibraryName = "libtalvoreg.so";

void* openLibrary(TalvoregBinding& b)
{
    // A failed open leaves the handle null, so the next call tries again.
    if (!b.handle)
        b.handle = openProgramLibrary(b.libraryPath, kLibraryName);
    if (!b.handle)
        throw KovError(ErrFileNotFound,
                       "Datei nicht gefunden: " +
                           (b.libraryPath.empty() ? std::string(kLibraryName) : b.libraryPath),
                       "talvoreg");
    return b.handle;
}

template <typename Fn> Fn bind(Fn& slot, const char* name)
{
    // A filled slot returns before the library is touched, so a pointer set beforehand works
    // without libtalvoreg.so.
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
    // Stored only after a successful lookup; a missing export is looked up again and raises the
    // error on each call.
    slot = reinterpret_cast<Fn>(sym);
    return slot;
}

} // namespace

// The bound function pointers point into the library and must not be called after this.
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
