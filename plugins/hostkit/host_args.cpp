#include "plugins/hostkit/host_args.h"

#include <charconv>
#include <dlfcn.h>
#include <filesystem>
#include <system_error>

namespace kov::plugins {

bool ArgReader::number(const std::string& option, double& value, std::string& error)
{
    if (done()) {
        error = option + " needs a number";
        return false;
    }
    const std::string& text = next();
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
        error = option + ": not a number: " + text;
        return false;
    }
    value = v;
    return true;
}

bool ArgReader::integer(const std::string& option, int32_t& value, std::string& error)
{
    if (done()) {
        error = option + " needs a whole number";
        return false;
    }
    const std::string& text = next();
    int32_t v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
        error = option + ": not a whole number: " + text;
        return false;
    }
    value = v;
    return true;
}

std::string besideProgram(const std::string& name)
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? name : (exe.parent_path() / name).string();
}

HostLibrary::HostLibrary(const std::string& path, const std::string& defaultName)
    : path_(path.empty() ? besideProgram(defaultName) : path)
{
    handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* e = dlerror();
        error_ = e ? e : ("cannot load " + path_);
    }
}

HostLibrary::~HostLibrary()
{
    if (handle_)
        dlclose(handle_);
}

void* HostLibrary::symbol(const char* name) const
{
    return handle_ ? dlsym(handle_, name) : nullptr;
}

} // namespace kov::plugins
