#pragma once
// A fresh copy of one of the build's camera libraries, loaded the way a host
// loads it (dlopen, then each export by name), bound to the USB driver the
// test names. Each load copies the library first, so every test starts from a
// library just loaded, whatever an earlier test left in another copy.
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/test_support.h"

namespace kov::test {

// The folder of the test program, where the build puts every library.
std::filesystem::path libraryDir();

class FreshLibrary {
public:
    // driverPath goes to TALVO_FTD2XX before the load; copyDir receives the copy.
    FreshLibrary(const std::filesystem::path& copyDir, const std::string& name,
                 const std::string& driverPath);
    ~FreshLibrary();
    FreshLibrary(const FreshLibrary&) = delete;
    FreshLibrary& operator=(const FreshLibrary&) = delete;

    // The export by name; throws when the library lacks it.
    void* symbol(const char* name) const;
    template <typename Fn> void bind(Fn& target, const char* name) const
    {
        target = reinterpret_cast<Fn>(symbol(name));
    }

private:
    std::string name_;
    void* handle_ = nullptr;
};

} // namespace kov::test
