#include "camera/talvo/driver.h"

#include "camera/talvo/talvo.h"

#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace kov::talvo {
namespace {

constexpr const char* kDefaultDriver = "libtalvo_ftdi.so";

Driver g_driver;
void* g_library = nullptr;

// The default driver lies beside libtalvo.so; failing that the loader's search path.
void* openDefaultDriver()
{
    Dl_info info{};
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

template <typename Fn> bool bindOne(Fn& target, const char* name)
{
    target = reinterpret_cast<Fn>(dlsym(g_library, name));
    return target != nullptr;
}

__attribute__((constructor)) void bindDriver()
{
    const char* configured = std::getenv("TALVO_FTD2XX");
    g_library = (configured && *configured) ? dlopen(configured, RTLD_NOW | RTLD_LOCAL) : openDefaultDriver();
    if (!g_library)
        return;
    Driver d;
    const bool all = bindOne(d.openEx, "FT_OpenEx") && bindOne(d.setLatencyTimer, "FT_SetLatencyTimer") &&
                     bindOne(d.purge, "FT_Purge") && bindOne(d.close, "FT_Close") &&
                     bindOne(d.getStatus, "FT_GetStatus") && bindOne(d.write, "FT_Write") &&
                     bindOne(d.getQueueStatus, "FT_GetQueueStatus") && bindOne(d.read, "FT_Read");
    if (!all) {
        dlclose(g_library);
        g_library = nullptr;
        return;
    }
    d.bound = true;
    g_driver = d;
}

__attribute__((destructor)) void unbindDriver()
{
    g_driver = Driver{};
    if (g_library)
        dlclose(g_library);
    g_library = nullptr;
}

} // namespace

const Driver& driver()
{
    return g_driver;
}

} // namespace kov::talvo

extern "C" uint8_t talvo_driver_bound(void)
{
    return kov::talvo::driver().bound ? 1 : 0;
}
