/*
 * Copies a library from the test program's folder, points TALVO_FTD2XX at the wanted driver and
 * loads the copy; exports are then looked up through the one handle, which the destructor closes.
 */
#include "tests/camera/talvo/fresh_library.h"

#include <cstdlib>
#include <dlfcn.h>
#include <stdexcept>

namespace kov::test {

std::filesystem::path libraryDir()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

FreshLibrary::FreshLibrary(const std::filesystem::path& copyDir, const std::string& name,
                           const std::string& driverPath)
    : name_(name)
{
    const auto copy = copyDir / name;
    std::filesystem::copy_file(libraryDir() / name, copy, std::filesystem::copy_options::overwrite_existing);
    // Set before dlopen, so that code run by the load already sees it; an empty path still sets
    // the variable.
    setenv("TALVO_FTD2XX", driverPath.c_str(), 1);
    handle_ = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        throw std::runtime_error(std::string("dlopen: ") + dlerror());
}

FreshLibrary::~FreshLibrary()
{
    if (handle_)
        dlclose(handle_);
}

void* FreshLibrary::symbol(const char* name) const
{
    void* s = dlsym(handle_, name);
    if (!s)
        throw std::runtime_error(name_ + " lacks " + name);
    return s;
}

} // namespace kov::test
