#include "tests/platform/ftd2xx/emu_link.h"

#include <dlfcn.h>
#include <filesystem>
#include <stdexcept>

namespace kov::test {

namespace {

// The shared libraries lie beside the test program.
std::filesystem::path libraryDir()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

template <typename F> void bind(void* lib, F& f, const char* name)
{
    f = reinterpret_cast<F>(dlsym(lib, name));
    if (!f)
        throw std::runtime_error(std::string("missing export ") + name);
}
} // namespace

EmuLink::EmuLink()
{
    const std::string path = (libraryDir() / "libtalvo_emu.so").string();
    lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        throw std::runtime_error(dlerror());
    bind(lib, open, "FT_OpenEx");
    bind(lib, latency, "FT_SetLatencyTimer");
    bind(lib, purge, "FT_Purge");
    bind(lib, close, "FT_Close");
    bind(lib, status, "FT_GetStatus");
    bind(lib, write, "FT_Write");
    bind(lib, queue, "FT_GetQueueStatus");
    bind(lib, read, "FT_Read");
    bind(lib, reset, "talvo_emu_reset");
    bind(lib, setFirmware, "talvo_emu_set_firmware");
    bind(lib, setModel, "talvo_emu_set_model");
    bind(lib, setSeed, "talvo_emu_set_seed");
    bind(lib, setUnplugged, "talvo_emu_set_unplugged");
    bind(lib, setStall, "talvo_emu_set_stall");
    bind(lib, advance, "talvo_emu_advance_time");
    bind(lib, freezeTime, "talvo_emu_freeze_time");
    bind(lib, setAmbient, "talvo_emu_set_ambient");
    bind(lib, chipTemperature, "talvo_emu_chip_temperature");
    bind(lib, coolerLevel, "talvo_emu_cooler_level");
    bind(lib, shutterOpen, "talvo_emu_shutter_open");
    bind(lib, eeprom, "talvo_emu_eeprom");
    bind(lib, chipWidth, "talvo_emu_chip_width");
    bind(lib, chipHeight, "talvo_emu_chip_height");
}

EmuLink::~EmuLink()
{
    if (lib)
        dlclose(lib);
}

} // namespace kov::test
