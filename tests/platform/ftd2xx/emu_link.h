// The emulated camera library, loaded as the camera library loads a driver:
// by path, every function bound by name.
#pragma once

#include "platform/ftd2xx/ftd2xx_abi.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kov::test {

struct EmuLink {
    EmuLink();
    ~EmuLink();
    void* lib = nullptr;

    FT_OpenEx_fn open = nullptr;
    FT_SetLatencyTimer_fn latency = nullptr;
    FT_Purge_fn purge = nullptr;
    FT_Close_fn close = nullptr;
    FT_GetStatus_fn status = nullptr;
    FT_Write_fn write = nullptr;
    FT_GetQueueStatus_fn queue = nullptr;
    FT_Read_fn read = nullptr;

    void (*reset)() = nullptr;
    void (*setFirmware)(uint8_t) = nullptr;
    int (*setModel)(int) = nullptr;
    void (*setSeed)(uint32_t) = nullptr;
    void (*setUnplugged)(int) = nullptr;
    void (*setStall)(int64_t) = nullptr;
    void (*advance)(double) = nullptr;
    void (*freezeTime)(int) = nullptr;
    void (*setAmbient)(double) = nullptr;
    double (*chipTemperature)() = nullptr;
    int (*coolerLevel)() = nullptr;
    int (*shutterOpen)() = nullptr;
    uint8_t (*eeprom)(uint8_t) = nullptr;
    int (*chipWidth)() = nullptr;
    int (*chipHeight)() = nullptr;
};

// Talking to the emulated camera as the camera library does; failures of the
// driver calls throw std::runtime_error.
void emuSend(EmuLink& emu, FT_HANDLE h, const std::vector<uint8_t>& bytes);
// Polls: queue status, then read what is queued; gives up after many polls
// that bring nothing.
std::vector<uint8_t> emuDrain(EmuLink& emu, FT_HANDLE h, size_t expect = SIZE_MAX,
                              std::vector<uint32_t>* chunks = nullptr);
// Clears the chip, exposes for the given camera seconds (shutter open or
// closed), reads out and returns the samples that arrived.
std::vector<uint16_t> emuReadout(EmuLink& emu, FT_HANDLE h, const std::vector<uint8_t>& window, size_t count,
                                 double seconds, bool shutter, std::vector<uint32_t>* chunks = nullptr);
// The window commands: starts 1-based, all in binned units.
std::vector<uint8_t> window16(int startLine, int numLines, int startPixel, int numPixels, int binX, int binY);

} // namespace kov::test
