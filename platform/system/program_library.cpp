/*
 * Opens a shared library from an explicit path, or else from beside the executable and then
 * through the loader's own search; null means that nothing could be loaded.
 */
#include "platform/program_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>

namespace kov {

namespace {
std::string executableDir()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}
} // namespace

void* openProgramLibrary(const std::string& explicitPath, const char* fileName)
{
    // An explicit path is final: if it fails to load, no other place is tried.
    if (!explicitPath.empty())
        return dlopen(explicitPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* handle = nullptr;
    const std::string dir = executableDir();
    if (!dir.empty()) {
        const std::string beside = dir + "/" + fileName;
        if (access(beside.c_str(), F_OK) == 0)
            handle = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    // Also reached when the file beside the executable exists but does not load.
    if (!handle)
        handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    return handle;
}

} // namespace kov
