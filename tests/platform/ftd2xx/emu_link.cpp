/*
 * Loads the emulator library at run time and talks to it through the driver's function pointers.
 * EmuLink finds the library beside the test program and binds its exports, throwing if one is
 * missing. emuSend writes a command and emuDrain polls for the reply; emuReadout chains the two
 * into a whole exposure and turns the bytes into samples. The camera handle comes from the caller,
 * and the pointers are valid just as long as the EmuLink lives.
 */
#include "tests/platform/ftd2xx/emu_link.h"

#include <algorithm>
#include <dlfcn.h>
#include <filesystem>
#include <stdexcept>

namespace kov::test {

namespace {

// The shared libraries lie beside the test program.
std::filesystem::path libraryDir()
{
    // The link names the running program itself, so the result does not depend on the current
    // directory.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

// F is deduced from the field that receives the pointer. dlsym knows no types, so a field declared
// with the wrong signature would still bind and fail first when called.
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
    // RTLD_NOW resolves the library's undefined functions here rather than at a first call;
    // RTLD_LOCAL keeps its FT_ names from serving libraries loaded later.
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

void emuSend(EmuLink& emu, FT_HANDLE h, const std::vector<uint8_t>& bytes)
{
    uint32_t written = 0;
    if (emu.write(h, bytes.data(), static_cast<uint32_t>(bytes.size()), &written) != FT_OK ||
        written != bytes.size())
        throw std::runtime_error("write to the emulated camera failed");
}

// May return fewer bytes than expect, without throwing, when the polls run dry, or more, since a
// read takes what is queued: with expect 1 and 3 bytes queued, 3 come back. The default expect
// drains until nothing more arrives.
std::vector<uint8_t> emuDrain(EmuLink& emu, FT_HANDLE h, size_t expect, std::vector<uint32_t>* chunks)
{
    std::vector<uint8_t> got;
    std::vector<uint8_t> buf(65536);
    for (int idle = 0; got.size() < expect && idle < 200;) {
        uint32_t n = 0, r = 0;
        if (emu.queue(h, &n) != FT_OK)
            throw std::runtime_error("queue status of the emulated camera failed");
        n = std::min<uint32_t>(n, static_cast<uint32_t>(buf.size()));
        if (emu.read(h, buf.data(), n, &r) != FT_OK)
            throw std::runtime_error("read from the emulated camera failed");
        // The limit of 200 counts empty polls in a row; any data sets it back, so a long transfer
        // with gaps is not cut off.
        if (r == 0) {
            ++idle;
            continue;
        }
        idle = 0;
        if (chunks)
            chunks->push_back(r);
        got.insert(got.end(), buf.begin(), buf.begin() + r);
    }
    return got;
}

std::vector<uint16_t> emuReadout(EmuLink& emu, FT_HANDLE h, const std::vector<uint8_t>& window, size_t count,
                                 double seconds, bool shutter, std::vector<uint32_t>* chunks)
{
    emuSend(emu, h, window);
    emuSend(emu, h, {0x10});
    // Each reply is drained before the next command, because a byte left over would land in front
    // of the samples and shift the pairing of low and high bytes.
    emuDrain(emu, h, 1);
    if (shutter) {
        emuSend(emu, h, {0x36});
        emuDrain(emu, h, 1);
    }
    emu.advance(seconds);
    emuSend(emu, h, {0x37});
    emuDrain(emu, h, 1);
    emuSend(emu, h, {0x14});
    emuDrain(emu, h, 1);
    emuSend(emu, h, {0x11});
    // Two bytes per sample, low byte first: 0x34, 0x12 becomes 0x1234. The result is sized by what
    // arrived, so a short readout gives fewer than count samples and an odd last byte is dropped.
    const auto bytes = emuDrain(emu, h, count * 2, chunks);
    std::vector<uint16_t> px(bytes.size() / 2);
    for (size_t k = 0; k < px.size(); ++k)
        px[k] = static_cast<uint16_t>(bytes[2 * k] | (bytes[2 * k + 1] << 8));
    return px;
}

// Builds 16 bytes: four codes with a 16-bit value, low byte first, then two codes with a single
// byte. A startLine of 300, 0x012C, becomes 0x71, 0x2C, 0x01. Higher bits are cut off, so
// positions and sizes must fit in 16 bits and the binning in 8.
std::vector<uint8_t> window16(int startLine, int numLines, int startPixel, int numPixels, int binX, int binY)
{
    auto lo = [](int v) { return static_cast<uint8_t>(v & 0xFF); };
    auto hi = [](int v) { return static_cast<uint8_t>((v >> 8) & 0xFF); };
    return {0x71,           lo(startLine),
            hi(startLine),  0x72,
            lo(numLines),   hi(numLines),
            0x73,           lo(startPixel),
            hi(startPixel), 0x74,
            lo(numPixels),  hi(numPixels),
            0x75,           static_cast<uint8_t>(binX),
            0x78,           static_cast<uint8_t>(binY)};
}

} // namespace kov::test
