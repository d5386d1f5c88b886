#pragma once
// The camera plug-in object behind the host's operation table. The host sees
// only its first member, the table pointer; everything else is the plug-in's.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "camera/talvo/link.h"
#include "plugins/ccdplug/ccd_plugin.h"

namespace kov::plugins {

// The protocol's parameters for this plug-in's build.
extern const talvo::Profile kPlugProfile;

// What all objects of the loaded library share: its camera link, the model the
// last OpenCamera chose (new objects start with it) and the cooler's last reading.
struct PlugLibrary {
    talvo::Link* link = nullptr;
    int32_t model = 0;
    double temperature = 0.0;
    uint8_t level = 16; // the cooler's last level; 16 is off
};

struct PlugInObject {
    CcdPlugIn header; // first, so the host's pointer is the object's
    PlugLibrary* library = nullptr;
    int32_t model = 0; // this object's model: its buffer and checks follow it
    int32_t binX = 1, binY = 1;
    uint32_t exposureStart = 0; // millisecond clock
    int64_t exposureMs = 0;
    bool aborted = false;
    uint16_t* buffer = nullptr; // owned: image width x image height of the model
    size_t bufferPixels = 0;
    int32_t width = 0, height = 0;
    int32_t startX = 0, startY = 0;
    int16_t light = 0;
    double setpoint = 100.0; // exactly 100.0: cooler off
    int16_t exposing = 0;

    void driverInfo(CcdDriverInfo* info, int16_t* a, int16_t* b, int16_t* c) const;
    int32_t openCamera(const int32_t* requestedModel);
    void closeCamera();
    void imageSize(int32_t* w, int32_t* h) const;
    void frame(int32_t* x, int32_t* y, int32_t* w, int32_t* h) const;
    int16_t pixelSize(double* x, double* y, int16_t binned) const;
    int32_t startExposure(int32_t duration, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t bx,
                          int32_t by, int16_t lightFrame, int16_t openOnly);
    void abortExposure() { aborted = true; }
    int32_t readImage(int16_t* a, int32_t* b);
    int16_t setCooler(int16_t on, double target);
    int32_t cooler(int32_t* on, double* temperature, int16_t* power);
    void capabilities(int32_t* w, int32_t* h, int32_t* p3, int32_t* p4, int16_t* p5, int16_t* p6, int16_t* p7,
                      int16_t* p8, int16_t* p9) const;
    void status(int32_t* state, int16_t* lightOut);

private:
    talvo::Link& link() const { return *library->link; }
    void freeBuffer();
};

static_assert(std::is_standard_layout_v<PlugInObject>, "the host's view is the object's first member");
static_assert(offsetof(PlugInObject, header) == 0, "the table pointer comes first");

// The cooler power the host sees: level x 100 / 15, and 0 for a cooler that is off.
int16_t coolerPower(uint8_t level);

} // namespace kov::plugins
