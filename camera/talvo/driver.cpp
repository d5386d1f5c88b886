/*
 * Loads the USB driver library at run time and resolves its functions into a table. The
 * constructor publishes the table only when every function was found; otherwise the library is
 * closed again and bound stays false, which callers must check before using a pointer. The
 * destructor unloads the library, so no copied pointer may outlive the binding.
 */
#include "camera/talvo/driver.h"

#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace kov::talvo {
namespace {

constexpr const char* kDefaultDriver = "libtalvo_ftdi.so";

// The default driver lies beside the camera library that binds it (this code
// is part of it); failing that the loader's search path.
void* openDefaultDriver()
{
    Dl_info info{};
    // Asking for the address of a function in this code yields the path of the library that
    // contains it, not of the host program.
    if (dladdr(reinterpret_cast<void*>(&openDefaultDriver), &info) && info.dli_fname) {
        std::string path = info.dli_fname;
        const auto slash = path.rfind('/');
        if (slash != std::string::npos) {
            path = path.substr(0, slash + 1) + kDefaultDriver;
            if (access(path.c_str(), F_OK) == 0) {
                if (void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
                    return lib;
            }
        }
    }
    return dlopen(kDefaultDriver, RTLD_NOW | RTLD_LOCAL);
}

template <typename Fn> bool bindOne(void* library, Fn& target, const char* name)
{
    target = reinterpret_cast<Fn>(dlsym(library, name));
    return target != nullptr;
}

} // namespace

DriverBinding::DriverBinding()
{
    const char* configured = std::getenv("TALVO_FTD2XX");
    // An empty variable counts as unset. A path that is set but fails to load does not fall back
    // to the default driver.
    library_ = (configured && *configured) ? dlopen(configured, RTLD_NOW | RTLD_LOCAL) : openDefaultDriver();
    if (!library_)
        return;
    Driver d;
    const bool all =
        bindOne(library_, d.openEx, "FT_OpenEx") &&
        bindOne(library_, d.setLatencyTimer, "FT_SetLatencyTimer") &&
        bindOne(library_, d.purge, "FT_Purge") && bindOne(library_, d.close, "FT_Close") &&
        bindOne(library_, d.getStatus, "FT_GetStatus") && bindOne(library_, d.write, "FT_Write") &&
        bindOne(library_, d.getQueueStatus, "FT_GetQueueStatus") && bindOne(library_, d.read, "FT_Read");
    if (!all) {
        dlclose(library_);
        library_ = nullptr;
        return;
    }
    d.bound = true;
    ops_ = d;
}

DriverBinding::~DriverBinding()
{
    // The pointers are cleared first, since they lead into the library about to be unloaded.
    ops_ = Driver{};
    if (library_)
        dlclose(library_);
    library_ = nullptr;
}

} // namespace kov::talvo
