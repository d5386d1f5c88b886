/*
 * Runs one camera for the d_ exports by turning host calls into commands on the protocol link. A
 * picture goes through initialize(), setup(), subframe() and startExposure(); then isExposing() is
 * polled until it is false, and startDownload() closes the shutter before readImage() fetches the
 * pixels. The frame, the settings and the exposure clock are kept here between those calls.
 */
#include "plugins/talvodrv/drv_camera.h"

#include <utility>

namespace kov::plugins {

using talvo::kWait20ms;
using talvo::kWait2ms;

const talvo::Profile kDrvProfile{
    .sensorWait = kWait20ms,
    .chipSizeWait = kWait20ms,
    .windowWait = kWait2ms,
    .clearSettle = kWait2ms,
    .voltsPerCount = 0.01611328125,
    .clearModes = false,
    .windowCache = false,
    .firstPixelCopy = false,
    .readoutStart = talvo::ReadoutStart::BeforeAmplifier,
    .purgeAfterReadout = false,
    .ackTimeoutMs = 2000,
    .chunkTimeoutMs = 10000,
    .lateChunkFails = false,
};

DrvCamera::DrvCamera(talvo::Link& link, DrvSetupDialog dialog) : link_(link), dialog_(std::move(dialog)) {}

const HostModel& DrvCamera::model() const
{
    return kHostModels[size_t(settings_.model)];
}

void DrvCamera::initialize()
{
    settings_ = readDrvSettings(talvoIniPath());
    setpoint_ = settings_.setpoint();
    link_.open(0);
}

void DrvCamera::setup(bool quiet)
{
    if (!quiet && dialog_) {
        DrvSettings confirmed;
        if (dialog_(talvoIniPath(), confirmed)) {
            settings_ = confirmed;
            setpoint_ = settings_.setpoint();
        }
    }
    // This runs in quiet mode too, so the chip size follows the model read by initialize() when no
    // dialog confirmed another.
    if (link_.isOpen())
        link_.setPhysicalChipsize(int16_t(model().chipWidth), int16_t(model().chipHeight));
    ok_ = link_.isOpen();
}

void DrvCamera::finalize()
{
    link_.close();
}

bool DrvCamera::subframe(int32_t x, int32_t y, int32_t w, int32_t h, int32_t binningIndex)
{
    return setDrvSubframe(frame_, model(), x, y, w, h, binningIndex);
}

void DrvCamera::moveFrame(int32_t direction)
{
    moveDrvFrame(frame_, model(), direction);
}

void DrvCamera::startExposure(int32_t milliseconds, bool light)
{
    link_.setWindow(drvWindow(frame_, model()));
    link_.clearChip(1);
    if (light)
        link_.openShutter();
    exposing_ = true;
    // Read after the link commands, so the time they take is not counted as exposure.
    exposureStart_ = link_.counter().ticks();
    exposureMs_ = milliseconds;
}

void DrvCamera::regulate()
{
    double t = 0;
    uint8_t level = 0;
    if (link_.temperature(setpoint_, t, level))
        temperature_ = t;
}

bool DrvCamera::isExposing()
{
    if (!exposing_)
        return false;
    // Within this class only this poll and info() regulate, so the set-point goes out only as
    // often as the host calls them.
    regulate();
    // Elapsed time in unsigned 32-bit arithmetic survives the counter's wrap.
    const uint32_t elapsed = link_.counter().ticks() - exposureStart_;
    // With 1000 ms the exposure still runs at 1000 elapsed ticks and ends at 1001; a negative time
    // ends at the first poll.
    if (int64_t(elapsed) <= int64_t(exposureMs_))
        return true;
    exposing_ = false;
    return false;
}

bool DrvCamera::readImage(uint16_t* buffer)
{
    if (!buffer || !link_.isOpen())
        return false;
    // The buffer must hold this many 16-bit pixels; its size cannot be checked here. The count
    // comes from the frame as it is now, so the sub-frame must not change between startExposure()
    // and this call.
    const size_t count = size_t(frame_.width) * size_t(frame_.height);
    const talvo::ReadoutResult r = link_.readout(buffer, count);
    return r.started && r.transferred;
}

const std::string& DrvCamera::info()
{
    regulate();
    double v = 0;
    if (link_.supplyVoltage(v))
        volts_ = v;
    info_ = drvInfoText(temperature_, volts_);
    return info_;
}

} // namespace kov::plugins
