#pragma once
// The program's binding of the camera library, bound to the emulated camera
// (TALVO6303, its time frozen) on a counter that lets the library's own waits
// pass in no real time.
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "acquisition/talvolink/talvo_link.h"
#include "platform/ftd2xx/emu/talvo_emu.h"

namespace kov::test {

// Every read 10 us later at 10 MHz.
inline int64_t emuFastCounter(void*)
{
    static int64_t counter = 0;
    return counter += 100;
}

// The folder of the test program, where the libraries lie.
inline std::filesystem::path testBinDir()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

// libraryCopy: a copy of libtalvo.so of the test's own, so that it binds the
// emulator whatever was loaded before; empty: the one beside the test.
inline void bindEmulatedCamera(const std::string& libraryCopy = {})
{
    setenv("TALVO_FTD2XX", (testBinDir() / "libtalvo_emu.so").c_str(), 1);
    if (!libraryCopy.empty()) {
        std::filesystem::copy_file(testBinDir() / "libtalvo.so", libraryCopy,
                                   std::filesystem::copy_options::overwrite_existing);
        talvoLink().libraryPath = libraryCopy;
    }
    talvo_emu_reset();
    talvo_emu_set_model(5);
    talvo_emu_freeze_time(1);
    loadTalvoLibrary();
    auto hook = reinterpret_cast<decltype(&::talvo_set_counter_hook)>(
        dlsym(talvoLink().handle, "talvo_set_counter_hook"));
    hook(&emuFastCounter, 10'000'000, nullptr);
}

} // namespace kov::test
