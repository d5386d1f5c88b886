#pragma once
// Command-line reading and library loading for the two host programs.
#include <cstdint>
#include <string>
#include <vector>

namespace kov::plugins {

// Walks the arguments; the number readers take the next argument and accept
// it only when it is a whole number (or a decimal with "." ) and nothing else.
class ArgReader {
public:
    explicit ArgReader(const std::vector<std::string>& args) : args_(args) {}
    bool done() const { return at_ >= args_.size(); }
    const std::string& next() { return args_[at_++]; }
    // The value of the option just read; false with the reason in error.
    bool number(const std::string& option, double& value, std::string& error);
    bool integer(const std::string& option, int32_t& value, std::string& error);

private:
    const std::vector<std::string>& args_;
    size_t at_ = 0;
};

// The folder of the running program followed by "/" and the name.
std::string besideProgram(const std::string& name);

// A library opened with dlopen, closed with the object.
class HostLibrary {
public:
    // Empty path: the default name beside the program.
    HostLibrary(const std::string& path, const std::string& defaultName);
    ~HostLibrary();
    HostLibrary(const HostLibrary&) = delete;
    HostLibrary& operator=(const HostLibrary&) = delete;
    bool loaded() const { return handle_ != nullptr; }
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }
    // The export by name, or null.
    void* symbol(const char* name) const;
    template <class Fn> bool bind(Fn& target, const char* name) const
    {
        target = reinterpret_cast<Fn>(symbol(name));
        return target != nullptr;
    }

private:
    std::string path_;
    std::string error_;
    void* handle_ = nullptr;
};

} // namespace kov::plugins
