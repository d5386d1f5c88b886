/*
 * talvo: the TALVO camera's USB command protocol as plain C exports.
 *
 * Loading: the library binds the eight operations of the USB driver layer
 * (platform/ftd2xx/ftd2xx_abi.h) while it is loaded, from the library named
 * by the environment variable TALVO_FTD2XX, else from "libtalvo_ftdi.so" in
 * the folder of libtalvo.so itself, else from the loader's normal search path.
 * Loading cannot make dlopen() fail, so a loader must call
 * talvo_driver_bound() right after dlopen() and treat 0 as "the camera library
 * could not be loaded" (dlclose it and report the missing driver). While the
 * driver is not bound every export that talks to the camera returns its
 * failure and touches nothing.
 *
 * Flags are uint8_t: 1 success, 0 failure. Multi-byte values are little-endian.
 * One loaded copy serves one camera; calls must not overlap. The fixed waits
 * (after the reset, a query, the chip size, the window, the readout start)
 * sleep to their deadline instead of keeping a processor busy.
 */
#ifndef KOV_TALVO_H
#define KOV_TALVO_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#define TALVO_STATIC_ASSERT static_assert
#else
#define TALVO_STATIC_ASSERT _Static_assert
#endif

#if defined(TALVO_BUILDING)
#define TALVO_API __attribute__((visibility("default")))
#else
#define TALVO_API
#endif

/* The window to read out. Two unwritten bytes of alignment lie at offsets 2 and 3. */
typedef struct ReadoutParams {
    uint8_t binX;       /* binning factor along a line */
    uint8_t binY;       /* binning factor across lines */
    int32_t startPixel; /* first pixel, 1-based, binned, from the chip's first column */
    int32_t numPixels;  /* pixels per window line (binned) */
    int32_t startLine;  /* first line, 1-based, binned */
    int32_t numLines;   /* lines of the window (binned) */
} ReadoutParams;

TALVO_STATIC_ASSERT(sizeof(ReadoutParams) == 20, "ReadoutParams is 20 bytes");
TALVO_STATIC_ASSERT(offsetof(ReadoutParams, binX) == 0, "binX at 0");
TALVO_STATIC_ASSERT(offsetof(ReadoutParams, binY) == 1, "binY at 1");
TALVO_STATIC_ASSERT(offsetof(ReadoutParams, startPixel) == 4, "startPixel at 4");
TALVO_STATIC_ASSERT(offsetof(ReadoutParams, numPixels) == 8, "numPixels at 8");
TALVO_STATIC_ASSERT(offsetof(ReadoutParams, startLine) == 12, "startLine at 12");
TALVO_STATIC_ASSERT(offsetof(ReadoutParams, numLines) == 16, "numLines at 16");

/* The 14-byte settings block the camera returns for command 0x44. */
typedef struct KafSettings {
    int16_t StartLine;
    int16_t NumLines;
    int16_t StartPixel;
    int16_t NumPixel;
    int16_t NumChipLine;
    int16_t NumChipPix;
    uint8_t BinX;
    uint8_t BinY;
} KafSettings;

TALVO_STATIC_ASSERT(sizeof(KafSettings) == 14, "KafSettings is 14 bytes");
TALVO_STATIC_ASSERT(offsetof(KafSettings, StartLine) == 0, "StartLine at 0");
TALVO_STATIC_ASSERT(offsetof(KafSettings, NumLines) == 2, "NumLines at 2");
TALVO_STATIC_ASSERT(offsetof(KafSettings, StartPixel) == 4, "StartPixel at 4");
TALVO_STATIC_ASSERT(offsetof(KafSettings, NumPixel) == 6, "NumPixel at 6");
TALVO_STATIC_ASSERT(offsetof(KafSettings, NumChipLine) == 8, "NumChipLine at 8");
TALVO_STATIC_ASSERT(offsetof(KafSettings, NumChipPix) == 10, "NumChipPix at 10");
TALVO_STATIC_ASSERT(offsetof(KafSettings, BinX) == 12, "BinX at 12");
TALVO_STATIC_ASSERT(offsetof(KafSettings, BinY) == 13, "BinY at 13");

/* Camera link and command set. which: 0 main camera, 1 guide camera. */
TALVO_API uint8_t USB_Open(uint8_t which);
TALVO_API uint8_t USB_Close(void);
TALVO_API uint8_t USB_ClearBuffer(void);
TALVO_API uint8_t USB_TestOn(void);
TALVO_API uint8_t USB_TestOff(void);
TALVO_API uint8_t USB_AmpOn(void);
TALVO_API uint8_t USB_AmpOff(void);
TALVO_API uint8_t USB_OpenShutter(void);
TALVO_API uint8_t USB_CloseShutter(void);
TALVO_API uint8_t USB_SetEEPROM(uint8_t address, uint8_t value);
TALVO_API uint8_t USB_GetWaitCycle(double* cycles);
TALVO_API uint8_t USB_GetVersion(uint8_t* version);
TALVO_API int32_t USB_GetDllVersion(void);
TALVO_API uint8_t USB_GetSettings(uint8_t* block); /* at least 14 bytes, see KafSettings */
TALVO_API uint8_t USB_SetPhysicalChipsize(int16_t width, int16_t height);
TALVO_API uint8_t USB_ClearChip(uint8_t mode); /* 1 full clear, other values the other clear */

/* Temperature, cooler regulation and supply voltage. A set-point of 60.0
 * switches the cooler off; level 0..15 is the cooler power, 16 is off. */
TALVO_API uint8_t USB_GetTemperature(double setpoint, double* temperature, uint8_t* level);
TALVO_API uint8_t USB_GetAkkuSpannung(double* volts);

/* Windowed readout into numPixels x numLines floats. Returns the milliseconds
 * of the transfer (test != 0: of the ramp), or a negative value when the
 * pixel data did not arrive (no device, failed or timed-out transfer): the
 * caller must then treat the picture as invalid. */
TALVO_API int32_t kaf_readout(ReadoutParams* params, float* image, uint8_t test);
/* 128-bin histogram of (int)value >> 8, modulo 128. Always returns 1. */
TALVO_API uint8_t calc_histogramm(const float* values, uint32_t count, int32_t* histogram);

/* 1 when all eight driver operations were bound at load time. */
TALVO_API uint8_t talvo_driver_bound(void);

/* Test hook: replace the performance counter that every wait and time
 * measurement reads. counter(context) returns counts, frequency is counts per
 * second (at least 100000). Passing a null counter restores CLOCK_MONOTONIC.
 * A fake counter that advances on every read lets a 1 s or 10 s wait pass in
 * no real time. */
typedef int64_t (*talvo_counter_fn)(void* context);
TALVO_API void talvo_set_counter_hook(talvo_counter_fn counter, int64_t frequency, void* context);

#ifdef __cplusplus
}
#endif

#endif
