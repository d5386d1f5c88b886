#pragma once
// The eight operations of the USB driver layer, bound once when the library
// is loaded.
#include "platform/ftd2xx/ftd2xx_abi.h"

namespace kov::talvo {

struct Driver {
    FT_OpenEx_fn openEx = nullptr;
    FT_SetLatencyTimer_fn setLatencyTimer = nullptr;
    FT_Purge_fn purge = nullptr;
    FT_Close_fn close = nullptr;
    FT_GetStatus_fn getStatus = nullptr;
    FT_Write_fn write = nullptr;
    FT_GetQueueStatus_fn getQueueStatus = nullptr;
    FT_Read_fn read = nullptr;
    bool bound = false;
};

const Driver& driver();

} // namespace kov::talvo
