// The emulated camera library, loaded as the camera library loads a driver:
// by path, every function bound by name.
#pragma once

#include "platform/ftd2xx/ftd2xx_abi.h"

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

} // namespace kov::test
