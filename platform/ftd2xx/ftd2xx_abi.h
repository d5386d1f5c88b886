/*
 * The USB driver layer that the camera libraries bind at load time: eight
 * operations of the camera's USB interface chip, named as the chip maker's
 * driver library names them. Written for this project from the operations the
 * camera protocol needs; every status, flag, mask and count is a 32-bit
 * unsigned integer and the handle is opaque. Status 0 means success.
 *
 * Implementations: libtalvo_ftdi.so (real cameras, over libftdi1) and
 * libtalvo_emu.so (an emulated camera). Protocol tests use a scripted fake.
 */
#ifndef KOV_FTD2XX_ABI_H
#define KOV_FTD2XX_ABI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void* FT_HANDLE;
typedef uint32_t FT_STATUS;

#define FT_OK 0u
#define FT_INVALID_HANDLE 1u
#define FT_DEVICE_NOT_FOUND 2u
#define FT_DEVICE_NOT_OPENED 3u
#define FT_IO_ERROR 4u
#define FT_INVALID_PARAMETER 6u
#define FT_OTHER_ERROR 18u

#define FT_OPEN_BY_DESCRIPTION 2u
#define FT_PURGE_RX 1u
#define FT_PURGE_TX 2u

FT_STATUS FT_OpenEx(const void* arg, uint32_t flags, FT_HANDLE* handle);
FT_STATUS FT_SetLatencyTimer(FT_HANDLE handle, uint32_t latencyMs);
FT_STATUS FT_Purge(FT_HANDLE handle, uint32_t mask);
FT_STATUS FT_Close(FT_HANDLE handle);
FT_STATUS FT_GetStatus(FT_HANDLE handle, uint32_t* rxBytes, uint32_t* txBytes, uint32_t* eventState);
FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, uint32_t count, uint32_t* written);
FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, uint32_t* rxBytes);
FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, uint32_t count, uint32_t* read);

/* Function pointer types for binding with dlsym. */
typedef FT_STATUS (*FT_OpenEx_fn)(const void*, uint32_t, FT_HANDLE*);
typedef FT_STATUS (*FT_SetLatencyTimer_fn)(FT_HANDLE, uint32_t);
typedef FT_STATUS (*FT_Purge_fn)(FT_HANDLE, uint32_t);
typedef FT_STATUS (*FT_Close_fn)(FT_HANDLE);
typedef FT_STATUS (*FT_GetStatus_fn)(FT_HANDLE, uint32_t*, uint32_t*, uint32_t*);
typedef FT_STATUS (*FT_Write_fn)(FT_HANDLE, const void*, uint32_t, uint32_t*);
typedef FT_STATUS (*FT_GetQueueStatus_fn)(FT_HANDLE, uint32_t*);
typedef FT_STATUS (*FT_Read_fn)(FT_HANDLE, void*, uint32_t, uint32_t*);

#ifdef __cplusplus
}
#endif

#endif
