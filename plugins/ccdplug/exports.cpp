// libCCDPlugTALVO.so: the factory exports and the operation table of the
// camera plug-in object, over one camera link per loaded library.
#include "plugins/ccdplug/ccd_plugin.h"
#include "plugins/ccdplug/plug_object.h"

#include <new>

using kov::plugins::PlugInObject;
using kov::plugins::PlugLibrary;

namespace {

// One link serves every object created here, so a camera closed through one object is closed for
// the others too. It is defined ahead of g_library, which keeps its address.
kov::talvo::Link g_link(kov::plugins::kPlugProfile);
PlugLibrary g_library{&g_link};

// Valid only while header is the first member of PlugInObject: NewPlugIn hands out the address of
// header, and the cast takes it back as the address of the whole object.
PlugInObject* self(CcdPlugIn* p)
{
    return reinterpret_cast<PlugInObject*>(p);
}

void getDriverInfo(CcdPlugIn* p, CcdDriverInfo* info, int16_t* a, int16_t* b, int16_t* c)
{
    self(p)->driverInfo(info, a, b, c);
}

int32_t openCamera(CcdPlugIn* p, int32_t, int32_t* model)
{
    return self(p)->openCamera(model);
}

void closeCamera(CcdPlugIn* p)
{
    self(p)->closeCamera();
}

void getImageSize(CcdPlugIn* p, int32_t* w, int32_t* h)
{
    self(p)->imageSize(w, h);
}

void getFrame(CcdPlugIn* p, int32_t* x, int32_t* y, int32_t* w, int32_t* h)
{
    self(p)->frame(x, y, w, h);
}

int16_t getPixelSize(CcdPlugIn* p, double* x, double* y, int16_t binned)
{
    return self(p)->pixelSize(x, y, binned);
}

// The object keeps ownership. The pointer goes stale at the next closeCamera or accepted
// openCamera, and is null after a close or a failed open, so the host must fetch it again.
uint16_t* getImageBuffer(CcdPlugIn* p)
{
    return self(p)->buffer;
}

int32_t startExposure(CcdPlugIn* p, int32_t duration, int32_t sx, int32_t sy, int32_t w, int32_t h,
                      int32_t bx, int32_t by, int16_t light, int16_t openOnly, int32_t)
{
    return self(p)->startExposure(duration, sx, sy, w, h, bx, by, light, openOnly);
}

void abortExposure(CcdPlugIn* p)
{
    self(p)->abortExposure();
}

int32_t readImage(CcdPlugIn* p, int16_t* a, int32_t* b)
{
    return self(p)->readImage(a, b);
}

int16_t setCooler(CcdPlugIn* p, int16_t on, int32_t, double setpoint)
{
    return self(p)->setCooler(on, setpoint);
}

int32_t getCooler(CcdPlugIn* p, int32_t* on, double* temperature, int32_t, int16_t* power)
{
    return self(p)->cooler(on, temperature, power);
}

void getCapabilities(CcdPlugIn* p, int32_t* w, int32_t* h, int32_t* p3, int32_t* p4, int16_t* p5, int16_t* p6,
                     int16_t* p7, int16_t* p8, int16_t* p9)
{
    self(p)->capabilities(w, h, p3, p4, p5, p6, p7, p8, p9);
}

void getStatus(CcdPlugIn* p, int32_t* status, int16_t* light)
{
    self(p)->status(status, light);
}

int32_t slot14(CcdPlugIn*, int32_t, int32_t)
{
    return 0;
}

int16_t slot15(CcdPlugIn*)
{
    return 1;
}

int32_t slot16(CcdPlugIn*, int32_t)
{
    return 0;
}

void slot17(CcdPlugIn*) {}

int16_t slot19(CcdPlugIn*)
{
    return 0;
}

// The camera is closed whatever the flags; bit 0 decides whether the memory goes as well. With it
// set, the returned pointer is a mere address and must not be used.
CcdPlugIn* deletingDestructor(CcdPlugIn* p, uint32_t flags)
{
    self(p)->closeCamera();
    if (flags & 1u)
        delete self(p);
    return p;
}

// Entries bind by position. Several operations share a signature, closeCamera and abortExposure
// for one, so the compiler would accept them swapped.
const CcdPlugInOps kOps{
    getDriverInfo,   openCamera,         closeCamera,   getImageSize, getFrame,  getPixelSize,
    getImageBuffer,  startExposure,      abortExposure, readImage,    setCooler, getCooler,
    getCapabilities, getStatus,          slot14,        slot15,       slot16,    slot17,
    slot16, // slot 18 is slot 16 once more
    slot19,          deletingDestructor,
};

} // namespace

extern "C" {

CcdPlugIn* NewPlugIn(void)
{
    auto* object = new (std::nothrow) PlugInObject{};
    if (!object)
        return nullptr;
    // The table must be in place before the host sees the object, as every call goes through it.
    // No camera is opened yet; the model starts as the one the library last had.
    object->header.ops = &kOps;
    object->library = &g_library;
    object->model = g_library.model;
    return &object->header;
}

void DeletePlugIn(CcdPlugIn* plugIn)
{
    if (plugIn)
        plugIn->ops->deletingDestructor(plugIn, 1);
}

void talvo_set_counter_hook(talvo_counter_fn counter, int64_t frequency, void* context)
{
    // Exposure start and elapsed time both come from this counter, so changing it during an
    // exposure upsets when that exposure ends.
    g_link.counter().setHook(counter, frequency, context);
}

} // extern "C"
