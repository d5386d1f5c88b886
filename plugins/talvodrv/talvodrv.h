/*
 * talvodrv: a TALVO camera for host programs that load camera drivers with
 * d_ exports. The host loads libtalvodrv.so, binds these functions by name and
 * calls them one at a time in this order: d_Initialize, d_SetupCCD,
 * d_Subframe before the first exposure, then per picture d_StartExposure,
 * d_IsExposing until it returns 0, d_StartDownload, d_ReadImage with a buffer
 * of at least d_GetWidth() x d_GetHeight() 16-bit words, d_EndDownload;
 * d_GetInfo at any time; d_Finalize at the end.
 *
 * Settings live in "talvo.ini" (section [parameter]: camera, cooling,
 * temperature) in the host program's folder (TALVODRV_HOME when set). They are
 * read when the driver initialises and when the setup dialog opens, and
 * written by the dialog's OK.
 *
 * The library binds the USB driver layer when it is loaded, as libtalvo.so
 * does (TALVO_FTD2XX, else the libftdi1 driver beside it).
 */
#ifndef KOV_TALVODRV_H
#define KOV_TALVODRV_H

#include <stdint.h>

#include "camera/talvo/talvo.h" /* talvo_counter_fn */

#ifdef __cplusplus
extern "C" {
#endif

#if defined(TALVODRV_BUILDING)
#define TALVODRV_API __attribute__((visibility("default")))
#else
#define TALVODRV_API
#endif

TALVODRV_API int32_t d_BinningCount(void);             /* 4 */
TALVODRV_API const char* d_BinningName(int32_t index); /* "1 x 1" .. "4 x 4", NULL outside 0..3 */
TALVODRV_API int32_t d_EndDownload(int32_t ignored);   /* 1 */
TALVODRV_API int32_t d_Finalize(void);                 /* closes the camera; 1 */
TALVODRV_API int32_t d_GetHeight(int32_t ignored);     /* sub-frame height, binned pixels */
TALVODRV_API const char* d_GetInfo(void);    /* regulation step and voltage; "%+5.1f°  %4.1fV" (UTF-8) */
TALVODRV_API const char* d_GetName(void);    /* "TALVO - Control panel" */
TALVODRV_API int32_t d_GetOK(void);          /* 1 when d_SetupCCD found the camera open */
TALVODRV_API int32_t d_GetTemperature(void); /* last temperature x 1000, toward zero */
TALVODRV_API int32_t d_GetWidth(int32_t ignored);   /* sub-frame width, binned pixels */
TALVODRV_API int32_t d_Initialize(int32_t ignored); /* reads talvo.ini, opens the camera; 1 */
TALVODRV_API int32_t d_InterruptExposure(void);     /* stops the exposure clock; 1 */
TALVODRV_API int32_t d_IsColor(void);               /* 0 */
TALVODRV_API int32_t d_IsExposing(void);            /* regulation step; 1 while the exposure runs */
TALVODRV_API int32_t
d_MoveFrame(int32_t direction); /* 1 y+1, 2 y-1, 3 x+1, 4 x-1, inside the usable area; 1 */
TALVODRV_API int32_t d_ReadImage(uint16_t* buffer); /* 1 read, 0 failed (no camera, command or transfer) */
TALVODRV_API int32_t d_SetupCCD(int32_t quiet);     /* quiet 0: the setup dialog; sends the chip size; 1 */
TALVODRV_API int32_t d_StartDownload(void);         /* closes the shutter; 1 */
TALVODRV_API int32_t d_StartExposure(int32_t milliseconds, int32_t light); /* 1 */
TALVODRV_API int32_t d_Subframe(int32_t x, int32_t y, int32_t w, int32_t h,
                                int32_t binningIndex); /* 1, 0 for index outside 0..3 */

/* Test hook, as in libtalvo.so: replaces this library's performance counter
 * (and the millisecond tick count derived from it). */
TALVODRV_API void talvo_set_counter_hook(talvo_counter_fn counter, int64_t frequency, void* context);

#ifdef __cplusplus
}
#endif

#endif
