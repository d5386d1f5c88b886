#pragma once
// The state and behaviour behind the d_ exports: one camera per loaded
// library, reached through that library's protocol link.
#include <cstdint>
#include <functional>
#include <string>

#include "camera/talvo/link.h"
#include "plugins/talvodrv/drv_frame.h"
#include "plugins/talvodrv/drv_settings.h"

namespace kov::plugins {

// The protocol's parameters for this driver's build.
extern const talvo::Profile kDrvProfile;

// Shows the setup dialog for the settings file and returns the settings it
// confirmed, or false when it closed without them.
using DrvSetupDialog = std::function<bool(const std::string& iniPath, DrvSettings& confirmed)>;

class DrvCamera {
public:
    DrvCamera(talvo::Link& link, DrvSetupDialog dialog);

    // Reads talvo.ini, so that a quiet set-up uses the saved model and cooling,
    // then opens the main camera; the outcome shows in ok() after setup().
    void initialize();
    // quiet false: the setup dialog first. Then the model's chip size goes to
    // an open camera, and the OK flag becomes whether the camera is open.
    void setup(bool quiet);
    bool ok() const { return ok_; }
    void finalize();

    bool subframe(int32_t x, int32_t y, int32_t w, int32_t h, int32_t binningIndex);
    void moveFrame(int32_t direction);
    const DrvFrame& frame() const { return frame_; }

    // Sends the window, clears the chip, opens the shutter for a light frame
    // and starts the exposure clock.
    void startExposure(int32_t milliseconds, bool light);
    // One regulation step while an exposure runs; false once the clock passed
    // its end (the clock works across the tick counter's wrap).
    bool isExposing();
    void interruptExposure() { exposing_ = false; }
    void startDownload() { link_.closeShutter(); }
    // width x height 16-bit pixels into the buffer; false when there is no
    // buffer or camera, or the start command or the transfer failed.
    bool readImage(uint16_t* buffer);

    // A regulation step and a voltage reading, then the info text; a failed
    // reading keeps its previous value.
    const std::string& info();
    double lastTemperature() const { return temperature_; }
    const DrvSettings& settings() const { return settings_; }
    double setpoint() const { return setpoint_; }

private:
    void regulate();
    const HostModel& model() const;

    talvo::Link& link_;
    DrvSetupDialog dialog_;
    DrvSettings settings_;
    double setpoint_ = kCoolerOffSetpoint;
    DrvFrame frame_;
    bool ok_ = false;
    bool exposing_ = false;
    uint32_t exposureStart_ = 0; // tick count
    int32_t exposureMs_ = 0;
    double temperature_ = 0.0;
    double volts_ = 0.0;
    std::string info_;
};

} // namespace kov::plugins
