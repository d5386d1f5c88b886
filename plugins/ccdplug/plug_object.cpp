/*
 * Carries out the plug-in's operations on a camera link that all objects share through their
 * library record. Opening a camera picks the model, allocates the image buffer and connects the
 * link; exposing checks the sub-frame, programs the window and notes the start time. No timer runs
 * here: the host has to poll the status, and the poll that finds the time over closes the shutter.
 * Reading then transfers the last accepted frame into the buffer. Cooler settings are likewise
 * only stored, and reach the camera when the host asks for the cooler state.
 */
#include "plugins/ccdplug/plug_object.h"

#include "plugins/hostmodels/host_models.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace kov::plugins {

using talvo::kWait100ms;

const talvo::Profile kPlugProfile{
    .sensorWait = kWait100ms,
    .chipSizeWait = kWait100ms,
    .windowWait = kWait100ms,
    .clearSettle = 0,
    .voltsPerCount = 0.0165,
    .clearModes = false,
    .windowCache = false,
    .firstPixelCopy = true,
    .readoutStart = talvo::ReadoutStart::None,
    .purgeAfterReadout = false,
    .ackTimeoutMs = 2000,
    .chunkTimeoutMs = 10000,
    .lateChunkFails = false,
};

namespace {

// Doubles as the mark for "off": cooler() compares the setpoint with it exactly, so switching on
// with a target of 100.0 is reported as off.
constexpr double kCoolerOff = 100.0;
constexpr int32_t kMaxBin = 255; // the window command carries the binning in one byte

// Lets the host pass null for an output it does not want.
template <class T> void put(T* out, T value)
{
    if (out)
        *out = value;
}

// Copies the text into the field, zero-filled, always terminated.
template <size_t N> void putText(char (&field)[N], const char* text)
{
    std::memset(field, 0, N);
    std::strncpy(field, text, N - 1);
}

// An index outside the table falls back to row 0, so the size queries have a row to answer from
// whatever the model is.
const HostModel& modelRow(int32_t index)
{
    return kHostModels[size_t(validHostModel(index) ? index : 0)];
}

} // namespace

// Scales levels 0 to 15 to percent, rounding down: 8 gives 800 / 15 = 53, 15 gives 100. Anything
// above 15 counts as 0.
int16_t coolerPower(uint8_t level)
{
    return level > 15 ? 0 : int16_t(level * 100 / 15);
}

void PlugInObject::driverInfo(CcdDriverInfo* info, int16_t* a, int16_t* b, int16_t* c) const
{
    if (info) {
        putText(info->driverName, "TALVO");
        putText(info->about, "TALVO Version 2.0\n"
                             "Camera plug-in for the TALVO CCD cameras\n"
                             "TALVO402, TALVO261, TALVO1603, TALVO3200, TALVO6303");
        info->word286 = 0;
        info->long288 = 1;
        putText(info->typeLabel, "TALVO type");
        info->typeCount = kHostModelCount;
        for (int32_t i = 0; i < kHostModelCount; ++i) {
            char name[16];
            std::memset(name, 0, sizeof name);
            // Blank-padded to ten characters.
            std::snprintf(name, sizeof name, "%-10s", kHostModels[size_t(i)].name);
            std::memcpy(info->types[i].name, name, sizeof name);
            // The row index is the value openCamera expects back as the model.
            info->types[i].value = i;
        }
    }
    put<int16_t>(a, 1);
    put<int16_t>(b, 0);
    put<int16_t>(c, 0);
}

void PlugInObject::freeBuffer()
{
    delete[] buffer;
    buffer = nullptr;
    bufferPixels = 0;
}

void PlugInObject::closeCamera()
{
    freeBuffer();
    // The cooler goes off; the reading is not reported.
    double t = 0;
    uint8_t level = 0;
    // Must come before the link closes, since this call is what sends the setpoint. If it fails,
    // the last known level stays.
    if (link().temperature(kCoolerOff, t, level))
        library->level = level;
    link().close();
}

int32_t PlugInObject::openCamera(const int32_t* requestedModel)
{
    // Checked before anything is closed, so a bad model number leaves an open camera and its
    // buffer as they were.
    if (!requestedModel || !validHostModel(*requestedModel))
        return CCDPLUG_NO_CAMERA;
    closeCamera();
    model = library->model = *requestedModel;
    exposureStart = 0;
    exposureMs = 0;
    aborted = false;
    light = 0;
    exposing = 0;
    const HostModel& m = modelRow(model);
    const size_t pixels = size_t(m.imageWidth) * size_t(m.imageHeight);
    // Zero-filled, and allocated before the link opens, so running out of memory leaves no camera
    // open.
    buffer = new (std::nothrow) uint16_t[pixels]();
    if (!buffer)
        return CCDPLUG_NO_MEMORY;
    bufferPixels = pixels;
    if (!link().open(0)) {
        // readImage takes a missing buffer to mean no camera, so the buffer must not outlive a
        // failed open.
        freeBuffer();
        return CCDPLUG_NO_CAMERA;
    }
    link().setPhysicalChipsize(int16_t(m.chipWidth), int16_t(m.chipHeight));
    setpoint = kCoolerOff;
    return CCDPLUG_OK;
}

void PlugInObject::imageSize(int32_t* w, int32_t* h) const
{
    const HostModel& m = modelRow(model);
    put(w, m.imageWidth);
    put(h, m.imageHeight);
}

void PlugInObject::frame(int32_t* x, int32_t* y, int32_t* w, int32_t* h) const
{
    put(x, binX > 0 ? startX / binX : startX);
    put(y, binY > 0 ? startY / binY : startY);
    put(w, width);
    put(h, height);
}

int16_t PlugInObject::pixelSize(double* x, double* y, int16_t binned) const
{
    const HostModel& m = modelRow(model);
    // Binned sizes use the bins of the last accepted exposure: a 9.0 pixel at bin 2 gives 18.0.
    put(x, binned ? m.pixelSizeX * binX : m.pixelSizeX);
    put(y, binned ? m.pixelSizeY * binY : m.pixelSizeY);
    return 1;
}

int32_t PlugInObject::startExposure(int32_t duration, int32_t sx, int32_t sy, int32_t w, int32_t h,
                                    int32_t bx, int32_t by, int16_t lightFrame, int16_t openOnly)
{
    const HostModel& m = modelRow(model);
    // Negative starts and sizes, bins that are none, and windows beyond the
    // model's picture would make the readout run past the buffer.
    if (sx < 0 || sy < 0 || w < 0 || h < 0 || bx < 1 || by < 1 || bx > kMaxBin || by > kMaxBin)
        return CCDPLUG_OUTSIDE;
    // Start and size count binned pixels, so both are scaled by the bin. With bin 2 on a picture
    // 1000 wide, start 100 and width 400 reach 1000 and pass; width 401 reaches 1002 and is
    // refused. The 64-bit arithmetic keeps large arguments from overflowing.
    if (int64_t(bx) * (int64_t(sx) + w) > m.imageWidth || int64_t(by) * (int64_t(sy) + h) > m.imageHeight)
        return CCDPLUG_OUTSIDE;
    // State changes only from here on; a refused call keeps the previous frame.
    binX = bx;
    binY = by;
    width = w;
    height = h;
    startX = sx;
    startY = sy;
    light = lightFrame;
    exposing = 1;

    talvo::Window window;
    window.binX = uint8_t(bx);
    window.binY = uint8_t(by);
    window.startPixel = sx;
    window.startLine = sy;
    // The model's offsets are looked up for horizontal bins 1 to 3 only, and bx alone picks the
    // entry for both axes. Larger bins start at the host's coordinates unshifted.
    if (bx <= 3) {
        const AreaOffset& o = m.offset[size_t(bx - 1)];
        window.startPixel += o.x;
        window.startLine += o.y;
    }
    window.numPixels = w;
    window.numLines = h;
    link().setWindow(window);

    // A light frame clears the chip before the shutter opens, so the clearing does not eat into
    // the exposure. With openOnly the shutter opens without a clear; with neither, the chip is
    // cleared and no shutter command is sent.
    if (lightFrame) {
        link().clearChip(1);
        link().openShutter();
    } else if (openOnly) {
        link().openShutter();
    } else {
        link().clearChip(1);
    }
    // Hundredths of a second to milliseconds.
    exposureMs = std::max<int64_t>(duration, 0) * 10;
    // Taken after the window, clear and shutter commands, so their time does not count as
    // exposure. A duration of 150 gives 1500 ms, a negative one 0.
    exposureStart = link().counter().ticks();
    aborted = false;
    return CCDPLUG_OK;
}

void PlugInObject::status(int32_t* state, int16_t* lightOut)
{
    put(lightOut, light);
    if (!exposing) {
        put(state, int32_t(CCDPLUG_STATUS_IDLE));
        return;
    }
    put(state, int32_t(CCDPLUG_STATUS_EXPOSING));
    // Elapsed time in unsigned 32-bit arithmetic survives the clock's wrap.
    const uint32_t elapsed = link().counter().ticks() - exposureStart;
    // The limit itself still counts as exposing: 1500 ms ends at the first poll that sees 1501 or
    // more. An abort ends it at the next poll, whatever the time. The outputs written above are
    // then replaced by idle and no light.
    if (aborted || int64_t(elapsed) > exposureMs) {
        link().closeShutter();
        light = 0;
        put<int16_t>(lightOut, 0);
        exposing = 0;
        aborted = false;
        put(state, int32_t(CCDPLUG_STATUS_IDLE));
    }
}

int32_t PlugInObject::readImage(int16_t* a, int32_t* b)
{
    if (!buffer)
        return CCDPLUG_NO_CAMERA;
    // Limited to the allocated pixels, so the transfer cannot run past the buffer.
    const size_t count = std::min(size_t(width) * size_t(height), bufferPixels);
    const talvo::ReadoutResult r = link().readout(buffer, count);
    // Both outputs are set even when the transfer fails; only the return value tells the two
    // apart.
    put(b, int32_t(100));
    put(a, int16_t(1));
    return r.started && r.transferred ? CCDPLUG_OK : CCDPLUG_READ_FAILED;
}

int16_t PlugInObject::setCooler(int16_t on, double target)
{
    // Nothing is sent yet; the next cooler() call passes the setpoint on.
    setpoint = on ? target : kCoolerOff;
    return 1;
}

int32_t PlugInObject::cooler(int32_t* on, double* temperature, int16_t* power)
{
    double t = 0;
    uint8_t level = 0;
    // One call both sends the setpoint and fetches the reading. Both values are kept in the
    // library record, so after a failure the last good ones are reported.
    if (link().temperature(setpoint, t, level)) {
        library->temperature = t;
        library->level = level;
    }
    // A failed reading sends no level: the cooler keeps its last one.
    put(temperature, library->temperature);
    put(power, coolerPower(library->level));
    put(on, int32_t(setpoint == kCoolerOff ? 0 : 1));
    return 0;
}

void PlugInObject::capabilities(int32_t* w, int32_t* h, int32_t* p3, int32_t* p4, int16_t* p5, int16_t* p6,
                                int16_t* p7, int16_t* p8, int16_t* p9) const
{
    imageSize(w, h);
    put(p3, int32_t(3));
    put(p4, int32_t(3));
    put<int16_t>(p5, 0);
    put<int16_t>(p6, 1);
    put<int16_t>(p7, 1);
    put<int16_t>(p8, 0);
    put<int16_t>(p9, 0);
}

} // namespace kov::plugins
