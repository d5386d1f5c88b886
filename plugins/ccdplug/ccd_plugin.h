/*
 * CCDPlugTALVO: a TALVO camera as a plug-in object of a camera host program.
 *
 * The host loads libCCDPlugTALVO.so, creates an object with NewPlugIn(),
 * drives the camera through the object's 21 operations and destroys it with
 * DeletePlugIn(). The object begins with a pointer to its table of
 * operations; the host calls slot k of that table with the object as first
 * argument. The table is an explicit record of function pointers, one per
 * slot in this order, so host and plug-in agree on the slots whatever their
 * compilers do with classes. Pointer arguments are outputs.
 *
 * The library binds the USB driver layer when it is loaded, as libtalvo.so
 * does (TALVO_FTD2XX, else the libftdi1 driver beside it).
 */
#ifndef KOV_CCD_PLUGIN_H
#define KOV_CCD_PLUGIN_H

#include <stddef.h>
#include <stdint.h>

#include "camera/talvo/talvo.h" /* talvo_counter_fn */

#ifdef __cplusplus
extern "C" {
#define CCDPLUG_STATIC_ASSERT static_assert
#else
#define CCDPLUG_STATIC_ASSERT _Static_assert
#endif

#if defined(CCDPLUG_BUILDING)
#define CCDPLUG_API __attribute__((visibility("default")))
#else
#define CCDPLUG_API
#endif

/* The host's driver information record, as far as the plug-in fills it;
 * packed, little-endian, the offsets fixed. */
#pragma pack(push, 1)
typedef struct CcdCameraType {
    char name[16]; /* the model's type name, blank-padded to 10 characters */
    int32_t value; /* what the host passes back to OpenCamera */
} CcdCameraType;

typedef struct CcdDriverInfo {
    char driverName[30]; /* "TALVO" */
    char about[256];     /* "TALVO Version 2.0", a line feed, two more lines */
    int16_t word286;     /* 0 */
    int32_t long288;     /* 1 */
    char typeLabel[24];  /* "TALVO type" */
    int32_t typeCount;   /* 5 */
    CcdCameraType types[5];
} CcdDriverInfo;
#pragma pack(pop)

CCDPLUG_STATIC_ASSERT(sizeof(CcdCameraType) == 20, "a camera type is 20 bytes");
CCDPLUG_STATIC_ASSERT(offsetof(CcdDriverInfo, driverName) == 0, "driver name at 0");
CCDPLUG_STATIC_ASSERT(offsetof(CcdDriverInfo, about) == 30, "about text at 30");
CCDPLUG_STATIC_ASSERT(offsetof(CcdDriverInfo, word286) == 286, "int16 at 286");
CCDPLUG_STATIC_ASSERT(offsetof(CcdDriverInfo, long288) == 288, "int32 at 288");
CCDPLUG_STATIC_ASSERT(offsetof(CcdDriverInfo, typeLabel) == 292, "type label at 292");
CCDPLUG_STATIC_ASSERT(offsetof(CcdDriverInfo, typeCount) == 316, "type count at 316");
CCDPLUG_STATIC_ASSERT(offsetof(CcdDriverInfo, types) == 320, "first type name at 320");
CCDPLUG_STATIC_ASSERT(offsetof(CcdDriverInfo, types) + offsetof(CcdCameraType, value) == 336,
                      "first type value at 336");
CCDPLUG_STATIC_ASSERT(sizeof(CcdDriverInfo) == 420, "the record the plug-in fills is 420 bytes");

typedef struct CcdPlugIn CcdPlugIn;

/* Results. */
#define CCDPLUG_OK 0
#define CCDPLUG_NO_CAMERA 1 /* OpenCamera: no camera (or a model outside 0..4); ReadImage: no camera open */
#define CCDPLUG_NO_MEMORY (-2)   /* OpenCamera: no image buffer */
#define CCDPLUG_OUTSIDE (-3)     /* StartExposure: sub-frame outside the image, or a bin below 1 */
#define CCDPLUG_READ_FAILED (-1) /* ReadImage: the transfer failed or timed out */
#define CCDPLUG_STATUS_EXPOSING 6
#define CCDPLUG_STATUS_IDLE 7

/* The operations, one per slot. */
typedef struct CcdPlugInOps {
    /* 0 */ void (*getDriverInfo)(CcdPlugIn* self, CcdDriverInfo* info, int16_t* a, int16_t* b, int16_t* c);
    /* 1 */ int32_t (*openCamera)(CcdPlugIn* self, int32_t ignored, int32_t* model);
    /* 2 */ void (*closeCamera)(CcdPlugIn* self);
    /* 3 */ void (*getImageSize)(CcdPlugIn* self, int32_t* width, int32_t* height);
    /* 4 */ void (*getFrame)(CcdPlugIn* self, int32_t* x, int32_t* y, int32_t* width, int32_t* height);
    /* 5 */ int16_t (*getPixelSize)(CcdPlugIn* self, double* x, double* y, int16_t binned);
    /* 6 */ uint16_t* (*getImageBuffer)(CcdPlugIn* self);
    /* 7 */ int32_t (*startExposure)(CcdPlugIn* self, int32_t duration, int32_t startX, int32_t startY,
                                     int32_t width, int32_t height, int32_t binX, int32_t binY, int16_t light,
                                     int16_t openOnly, int32_t ignored);
    /* 8 */ void (*abortExposure)(CcdPlugIn* self);
    /* 9 */ int32_t (*readImage)(CcdPlugIn* self, int16_t* a, int32_t* b);
    /* 10 */ int16_t (*setCooler)(CcdPlugIn* self, int16_t on, int32_t ignored, double setpoint);
    /* 11 */ int32_t (*getCooler)(CcdPlugIn* self, int32_t* on, double* temperature, int32_t ignored,
                                  int16_t* power);
    /* 12 */ void (*getCapabilities)(CcdPlugIn* self, int32_t* width, int32_t* height, int32_t* p3,
                                     int32_t* p4, int16_t* p5, int16_t* p6, int16_t* p7, int16_t* p8,
                                     int16_t* p9);
    /* 13 */ void (*getStatus)(CcdPlugIn* self, int32_t* status, int16_t* light);
    /* 14 */ int32_t (*slot14)(CcdPlugIn* self, int32_t ignored1, int32_t ignored2);
    /* 15 */ int16_t (*slot15)(CcdPlugIn* self);
    /* 16 */ int32_t (*slot16)(CcdPlugIn* self, int32_t ignored);
    /* 17 */ void (*slot17)(CcdPlugIn* self);
    /* 18 */ int32_t (*slot18)(CcdPlugIn* self, int32_t ignored);
    /* 19 */ int16_t (*slot19)(CcdPlugIn* self);
    /* 20 */ CcdPlugIn* (*deletingDestructor)(CcdPlugIn* self, uint32_t flags);
} CcdPlugInOps;

#define CCDPLUG_SLOT(k) ((k) * sizeof(void*))
CCDPLUG_STATIC_ASSERT(offsetof(CcdPlugInOps, getDriverInfo) == CCDPLUG_SLOT(0), "slot 0");
CCDPLUG_STATIC_ASSERT(offsetof(CcdPlugInOps, openCamera) == CCDPLUG_SLOT(1), "slot 1");
CCDPLUG_STATIC_ASSERT(offsetof(CcdPlugInOps, closeCamera) == CCDPLUG_SLOT(2), "slot 2");
CCDPLUG_STATIC_ASSERT(offsetof(CcdPlugInOps, getImageSize) == CCDPLUG_SLOT(3), "slot 3");
CCDPLUG_STATIC_ASSERT(offsetof(CcdPlugInOps, getFrame) == CCDPLUG_SLOT(4), "slot 4");
CCDPLUG_STATIC_ASSERT(offsetof(CcdPlugInOps, getPixelSize) == CCDPLUG_SLOT(5), "slot 5");
CCDPLUG_STATIC_ASSERT(offsetof(CcdPlugInOps, getImageBuffer) == CCDPLUG_SLOT(6), "slot 6");
CCDPLUG_STATIC_ASSERT(offsetof(CcdPlugInOps, startExposure) == CCDPLUG_SLOT(7), "slot 7");
CCDPLUG_STATIC_ASSERT(offsetof(CcdPlugInOps, abortExposure) == CCDPLUG_SLOT(8), "slot 8");
CCDPLUG_STATIC_ASSERT(offsetof(CcdPlugInOps, readImage) == CCDPLUG_SLOT(9), "slot 9");
CCDPLUG_STATIC_ASSERT(offsetof(CcdPlugInOps, setCooler) == CCDPLUG_SLOT(10), "slot 10");
CCDPLUG_STATIC_ASSERT(offsetof(CcdPlugInOps, getCooler) == CCDPLUG_SLOT(11), "slot 11");
CCDPLUG_STATIC_ASSERT(offsetof(CcdPlugInOps, getCapabilities) == CCDPLUG_SLOT(12), "slot 12");
CCDPLUG_STATIC_ASSERT(offsetof(CcdPlugInOps, getStatus) == CCDPLUG_SLOT(13), "slot 13");
CCDPLUG_STATIC_ASSERT(offsetof(CcdPlugInOps, slot14) == CCDPLUG_SLOT(14), "slot 14");
CCDPLUG_STATIC_ASSERT(offsetof(CcdPlugInOps, slot15) == CCDPLUG_SLOT(15), "slot 15");
CCDPLUG_STATIC_ASSERT(offsetof(CcdPlugInOps, slot16) == CCDPLUG_SLOT(16), "slot 16");
CCDPLUG_STATIC_ASSERT(offsetof(CcdPlugInOps, slot17) == CCDPLUG_SLOT(17), "slot 17");
CCDPLUG_STATIC_ASSERT(offsetof(CcdPlugInOps, slot18) == CCDPLUG_SLOT(18), "slot 18");
CCDPLUG_STATIC_ASSERT(offsetof(CcdPlugInOps, slot19) == CCDPLUG_SLOT(19), "slot 19");
CCDPLUG_STATIC_ASSERT(offsetof(CcdPlugInOps, deletingDestructor) == CCDPLUG_SLOT(20), "slot 20");
CCDPLUG_STATIC_ASSERT(sizeof(CcdPlugInOps) == CCDPLUG_SLOT(21), "21 slots");

/* What the host sees of the object: its table first. */
struct CcdPlugIn {
    const CcdPlugInOps* ops;
};

/* The two factory exports. NewPlugIn returns NULL when it cannot allocate;
 * DeletePlugIn does nothing for NULL, else calls slot 20 with the flag 1. */
CCDPLUG_API CcdPlugIn* NewPlugIn(void);
CCDPLUG_API void DeletePlugIn(CcdPlugIn* plugIn);
typedef CcdPlugIn* (*NewPlugInFn)(void);
typedef void (*DeletePlugInFn)(CcdPlugIn*);

/* Test hook, as in libtalvo.so: replaces this library's performance counter
 * (and the millisecond clock derived from it). */
CCDPLUG_API void talvo_set_counter_hook(talvo_counter_fn counter, int64_t frequency, void* context);

#ifdef __cplusplus
}
#endif

#endif
