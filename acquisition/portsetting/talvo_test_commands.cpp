/*
 * Forwards six test commands to the camera library, loading it and looking up each function on
 * first use. Each USB_ function hands its slot and export name to call(), which fills an empty
 * slot through openLibrary() and dlsym. Handle and slots live in one program-wide object, so later
 * calls go straight to the function.
 */
#include "acquisition/portsetting/talvo_test_commands.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>

#include "core/error.h"
#include "core/program.h"

namespace kov {
namespace {

constexpr const char* kLibraryName = "libtalvo.so";

struct Holder {
    TalvoTestCommands commands;
    Holder() = default;
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    // The library stays loaded while the program runs: the camera it drives lives inside it.
};

void* openLibrary(TalvoTestCommands& c)
{
    if (c.handle)
        return c.handle;
    if (!c.libraryPath.empty()) {
        // A given path is the only one tried, with no fall back to the default places.
        c.handle = dlopen(c.libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    } else {
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            const std::string beside = (exe.parent_path() / kLibraryName).string();
            if (access(beside.c_str(), F_OK) == 0)
                c.handle = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
        }
        // Reached when no copy lies beside the program or that copy failed to load.
        if (!c.handle)
            c.handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    }
    if (!c.handle)
        throw KovError(53,
                       std::string("Datei nicht gefunden: ") +
                           (c.libraryPath.empty() ? kLibraryName : c.libraryPath),
                       "talvo");
    return c.handle;
}

uint8_t call(TalvoCommandFn TalvoTestCommands::*slot, const char* name)
{
    auto& c = talvoTestCommands();
    // A slot that is already set needs no library at all, which lets tests put in their own
    // functions. When the lookup fails the slot stays empty, and the next call tries again.
    if (!(c.*slot)) {
        void* sym = dlsym(openLibrary(c), name);
        if (!sym)
            throw KovError(453, std::string("DLL-Einsprungpunkt ") + name + " nicht gefunden", "talvo");
        c.*slot = reinterpret_cast<TalvoCommandFn>(sym);
    }
    return (c.*slot)();
}

} // namespace

TalvoTestCommands& talvoTestCommands()
{
    return program().get<Holder>().commands;
}

namespace talvo {
uint8_t USB_TestOn()
{
    return call(&TalvoTestCommands::testOn, "USB_TestOn");
}
uint8_t USB_TestOff()
{
    return call(&TalvoTestCommands::testOff, "USB_TestOff");
}
uint8_t USB_AmpOn()
{
    return call(&TalvoTestCommands::ampOn, "USB_AmpOn");
}
uint8_t USB_AmpOff()
{
    return call(&TalvoTestCommands::ampOff, "USB_AmpOff");
}
uint8_t USB_OpenShutter()
{
    return call(&TalvoTestCommands::openShutter, "USB_OpenShutter");
}
uint8_t USB_CloseShutter()
{
    return call(&TalvoTestCommands::closeShutter, "USB_CloseShutter");
}
} // namespace talvo

} // namespace kov
