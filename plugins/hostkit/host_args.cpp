/*
 * Gives the host programs their argument parsing, timed polling and library loading. parseHostArgs
 * walks the arguments once with an ArgReader, handles the shared options itself, offers the others
 * to the host's callback and takes what remains as a picture path unless it starts with a dash.
 * Shot options stay in `next` from one picture to the next, so their place on the command line
 * matters.
 */
#include "plugins/hostkit/host_args.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <dlfcn.h>
#include <filesystem>
#include <system_error>
#include <thread>

namespace kov::plugins {

bool ArgReader::number(const std::string& option, double& value, std::string& error)
{
    if (done()) {
        error = option + " needs a number";
        return false;
    }
    const std::string& text = next();
    double v = 0;
    // The fixed format stops at the "e" of "1e3", and the end check below then rejects the text.
    // The caller's value changes only on success.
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

bool parseHostArgs(const std::vector<std::string>& args, const std::string& libraryOption, HostRun& run,
                   HostShot& next, const OwnOption& own,
                   const std::function<void(const std::string&)>& addShot, std::string& error)
{
    ArgReader r(args);
    while (!r.done()) {
        const std::string a = r.next();
        bool ok = true;
        if (a == libraryOption) {
            ok = !r.done();
            if (ok)
                run.library = r.next();
            else
                error = a + " needs a library";
        } else if (a == "--poll-ms") {
            // A negative number is parsed without an error text; the empty error then leads to the
            // range message below.
            ok = r.integer(a, run.pollMs, error) && run.pollMs >= 0;
        } else if (a == "--cool") {
            ok = r.number(a, run.coolSeconds, error) && run.coolSeconds >= 0;
        } else if (a == "--exposure") {
            // At most what a 32-bit count of milliseconds holds.
            ok = r.number(a, next.exposureSeconds, error) && next.exposureSeconds >= 0 &&
                 next.exposureSeconds <= 2147483.0;
        } else if (a == "--light" || a == "--dark") {
            next.light = a == "--light";
        } else if (own(a, r, error)) {
            // The callback returns true for an option it knows even when the value was bad, so the
            // error text decides.
            ok = error.empty();
        } else if (!a.empty() && a[0] == '-') {
            error = "unknown option " + a;
            return false;
        } else {
            // Set before the callback, which copies the whole record.
            next.path = a;
            addShot(a);
        }
        if (!ok) {
            if (error.empty())
                error = a + ": value out of range";
            return false;
        }
    }
    return true;
}

void sleepMs(int32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(std::max(ms, 0)));
}

void pollFor(double seconds, int32_t pollMs, const std::function<void()>& poll)
{
    // A count, not a deadline: a loaded machine stretches the wait but never
    // cuts the number of readings.
    const int32_t interval = std::max(pollMs, 1);
    // Rounded up: 2.5 s at 1000 ms gives 3 polls, while 0 s gives none.
    const double count = std::ceil(std::max(seconds, 0.0) * 1000.0 / interval);
    for (double i = 0; i < count; ++i) {
        poll();
        sleepMs(interval);
    }
}

std::string besideProgram(const std::string& name)
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without the link the bare name is used, which dlopen looks up on its usual search path.
    return ec ? name : (exe.parent_path() / name).string();
}

HostLibrary::HostLibrary(const std::string& path, const std::string& defaultName)
    : path_(path.empty() ? besideProgram(defaultName) : path)
{
    // RTLD_NOW makes unresolved functions fail here instead of at a later call.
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
