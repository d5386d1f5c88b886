#pragma once
// The eight operations of the USB driver layer, bound by each loaded camera
// library for itself: from the library named by the environment variable
// TALVO_FTD2XX, else from "libtalvo_ftdi.so" beside the camera library, else
// from the loader's search path.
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

// Binds the driver when constructed and lets it go when destroyed.
class DriverBinding {
public:
    DriverBinding();
    ~DriverBinding();
    DriverBinding(const DriverBinding&) = delete;
    DriverBinding& operator=(const DriverBinding&) = delete;

    const Driver& ops() const { return ops_; }

private:
    Driver ops_;
    void* library_ = nullptr;
};

} // namespace kov::talvo
