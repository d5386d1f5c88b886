/*
 * Loads the camera library on demand and forwards calls to its exports. Each wrapper in namespace
 * talvo goes through KOV_CALL to bind, which returns a filled slot at once, or else opens the
 * library, looks up the symbol and keeps it in the slot. The handle and the slots live in the one
 * TalvoLink that talvoLink returns, so all wrappers share them. A failed load or lookup throws
 * KovError and stores nothing, so the next call tries again.
 */
#include "acquisition/talvolink/talvo_link.h"

#include <dlfcn.h>

#include "core/entry/trace.h"
#include "platform/error.h"
#include "platform/program.h"
#include "platform/program_library.h"
#include "platform/services.h"

namespace kov {
namespace {

constexpr const char* kLibraryName = "libtalvo.so";

std::string shownName(const TalvoLink& link)
{
    return link.libraryPath.empty() ? std::string(kLibraryName) : link.libraryPath;
}

// Returns the open handle or throws, never null. Callers can pass the result straight to dlsym.
void* openLibrary(TalvoLink& link)
{
    if (link.handle)
        return link.handle;
    void* handle = openProgramLibrary(link.libraryPath, kLibraryName);
    if (!handle)
        throw KovError(ErrTalvoFileNotFound, "Datei nicht gefunden: " + shownName(link), "talvo");
    // The library binds its USB driver while it loads and cannot fail the load
    // itself; without the driver it is of no use, so it counts as missing.
    auto bound = reinterpret_cast<decltype(&::talvo_driver_bound)>(dlsym(handle, "talvo_driver_bound"));
    // A library that lacks this export is treated like one that answers 0. It is closed before the
    // throw, since the handle is not yet stored and nobody else would release it.
    if (!bound || bound() == 0) {
        dlclose(handle);
        throw KovError(ErrTalvoFileNotFound,
                       "Datei nicht gefunden: " + shownName(link) + " (USB-Treiber nicht geladen)", "talvo");
    }
    // Stored only after the driver check, so a set handle means a usable library.
    link.handle = handle;
    return handle;
}

// The slot is a reference into TalvoLink, so writing it saves the lookup for later calls. A slot
// filled beforehand returns before the library is touched.
template <typename Fn> Fn bind(Fn& slot, const char* name)
{
    if (slot)
        return slot;
    auto& link = talvoLink();
    void* sym = dlsym(openLibrary(link), name);
    // A library that cannot be opened has already thrown inside openLibrary, so null here means it
    // is loaded but lacks this name.
    if (!sym) {
        throw KovError(ErrTalvoEntryPointNotFound,
                       std::string("DLL-Einsprungpunkt ") + name + " in " + shownName(link) +
                           " nicht gefunden",
                       "talvo");
    }
    slot = reinterpret_cast<Fn>(sym);
    return slot;
}

// The name serves as both member and export: USB_Open becomes bind(talvoLink().USB_Open,
// "USB_Open"). A slot must therefore be spelled exactly like its export.
#define KOV_CALL(name) bind(talvoLink().name, #name)

} // namespace

TalvoLink::~TalvoLink()
{
    // The handle is null when the library was never loaded. After dlclose the looked-up slots no
    // longer point to valid code.
    if (handle)
        dlclose(handle);
}

TalvoLink& talvoLink()
{
    return program().get<TalvoLink>();
}

void loadTalvoLibrary()
{
    openLibrary(talvoLink());
}

void switchCamera(int index, uint8_t (*on)(), uint8_t (*off)(), const std::string& window)
{
    // The wrapper binds its export inside this call, so a missing library or export surfaces here
    // as KovError.
    try {
        (index == 0 ? on : off)();
    } catch (const KovError& e) {
        writeTraceFile(window + " test command: " + e.description());
        ui().message("Treiber für USB-Kamera nicht gefunden.");
    }
}

namespace talvo {

uint8_t USB_Open(uint8_t which)
{
    return KOV_CALL(USB_Open)(which);
}
uint8_t USB_Close()
{
    return KOV_CALL(USB_Close)();
}
uint8_t USB_ClearBuffer()
{
    return KOV_CALL(USB_ClearBuffer)();
}
uint8_t USB_TestOn()
{
    return KOV_CALL(USB_TestOn)();
}
uint8_t USB_TestOff()
{
    return KOV_CALL(USB_TestOff)();
}
uint8_t USB_AmpOn()
{
    return KOV_CALL(USB_AmpOn)();
}
uint8_t USB_AmpOff()
{
    return KOV_CALL(USB_AmpOff)();
}
uint8_t USB_OpenShutter()
{
    return KOV_CALL(USB_OpenShutter)();
}
uint8_t USB_CloseShutter()
{
    return KOV_CALL(USB_CloseShutter)();
}
uint8_t USB_SetEEPROM(uint8_t address, uint8_t value)
{
    return KOV_CALL(USB_SetEEPROM)(address, value);
}
// The export writes through a pointer; taking a reference here means that pointer is never null.
uint8_t USB_GetWaitCycle(double& cycles)
{
    return KOV_CALL(USB_GetWaitCycle)(&cycles);
}
uint8_t USB_GetVersion(uint8_t& version)
{
    return KOV_CALL(USB_GetVersion)(&version);
}
int32_t USB_GetDllVersion()
{
    return KOV_CALL(USB_GetDllVersion)();
}
// The buffer is passed on without a size, so the caller must provide room for everything the
// library writes.
uint8_t USB_GetSettings(uint8_t* block)
{
    return KOV_CALL(USB_GetSettings)(block);
}
uint8_t USB_SetPhysicalChipsize(int16_t width, int16_t height)
{
    return KOV_CALL(USB_SetPhysicalChipsize)(width, height);
}
uint8_t USB_ClearChip(uint8_t mode)
{
    return KOV_CALL(USB_ClearChip)(mode);
}
uint8_t USB_GetTemperature(double setpoint, double& temperature, uint8_t& level)
{
    return KOV_CALL(USB_GetTemperature)(setpoint, &temperature, &level);
}
uint8_t USB_GetAkkuSpannung(double& volts)
{
    return KOV_CALL(USB_GetAkkuSpannung)(&volts);
}
int32_t kaf_readout(ReadoutParams& params, float* image, uint8_t test)
{
    return KOV_CALL(kaf_readout)(&params, image, test);
}

} // namespace talvo
} // namespace kov
