#pragma once
// Command-line reading and library loading for the two host programs.
#include <cstdint>
#include <functional>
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

// What both hosts ask of every picture, and of the run.
struct HostShot {
    std::string path;
    double exposureSeconds = 1.0;
    bool light = true;
};

struct HostRun {
    std::string library;    // empty: the default library beside the host
    int32_t pollMs = 100;   // between two status polls
    double coolSeconds = 0; // cooler polls before the first picture
};

// A host's own option: true when it was one (error set when its value was bad).
using OwnOption = std::function<bool(const std::string& option, ArgReader& reader, std::string& error)>;

// Reads the arguments: the library (under libraryOption), --poll-ms, --cool,
// --exposure, --light and --dark, then the host's own options; any other
// argument is a picture, which addShot takes with the shot options read so
// far (`next` is the shared part of the host's own shot record). False with
// the reason in error for arguments that make no run.
bool parseHostArgs(const std::vector<std::string>& args, const std::string& libraryOption, HostRun& run,
                   HostShot& next, const OwnOption& own,
                   const std::function<void(const std::string&)>& addShot, std::string& error);

// Calls poll as often as pollMs (at least 1 ms) fits into the seconds,
// waiting pollMs after each call: a busy machine makes it last longer, never
// poll less often.
void pollFor(double seconds, int32_t pollMs, const std::function<void()>& poll);
void sleepMs(int32_t ms);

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
