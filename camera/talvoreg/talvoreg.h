/*
 * talvoreg: the TALVO camera models and the binning modes each offers. Plain
 * C exports of a shared library (libtalvoreg.so) that holds no state and talks
 * to no device. Records are little-endian with natural C alignment; text
 * fields hold zero-terminated text padded with blanks to the 26th byte, the
 * 27th byte always zero.
 */
#ifndef KOV_TALVOREG_H
#define KOV_TALVOREG_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TALVOREG_TEXT 27

typedef struct CamInfo {
    int16_t maxSetpoint; /* highest cooling set-point, °C */
    int16_t minSetpoint; /* lowest cooling set-point, °C */
    int16_t width;       /* physical chip pixels per line, overscan included */
    int16_t height;      /* physical chip lines */
    int16_t pixW;        /* pixel width in 0.1 µm */
    int16_t pixH;        /* pixel height in 0.1 µm */
    int32_t maxAdu;      /* largest pixel value */
    int16_t binModeCount;
    char name[TALVOREG_TEXT];
} CamInfo;

typedef struct BinInfo {
    int16_t width;  /* image width in binned pixels */
    int16_t height; /* image height in binned lines */
    int16_t binX;
    int16_t binY;
    int16_t offX; /* first active column, binned, from the chip's first column */
    int16_t offY; /* first active line, binned */
    char label[TALVOREG_TEXT];
} BinInfo;

/* Number of models (types 1 to USB_CamCount()). */
int16_t USB_CamCount(void);
/* Room a caller keeps for binning modes per model. */
int16_t USB_MaxBinnings(void);
/* 1 for a known type, else 0 (set-point limits, largest value and a blank
 * name are written either way). */
uint8_t USB_GetCamInfo(CamInfo* info, int16_t type);
/* 1 when the model has that mode (1-based), else 0 with a blank label. */
uint8_t USB_GetBinInfo(BinInfo* info, int16_t type, int16_t mode);

typedef int16_t (*USB_CamCount_fn)(void);
typedef int16_t (*USB_MaxBinnings_fn)(void);
typedef uint8_t (*USB_GetCamInfo_fn)(CamInfo*, int16_t);
typedef uint8_t (*USB_GetBinInfo_fn)(BinInfo*, int16_t, int16_t);

#ifdef __cplusplus
}

#include <cstddef>
static_assert(sizeof(CamInfo) == 48 && offsetof(CamInfo, minSetpoint) == 2 && offsetof(CamInfo, width) == 4 &&
              offsetof(CamInfo, height) == 6 && offsetof(CamInfo, pixW) == 8 &&
              offsetof(CamInfo, pixH) == 10 && offsetof(CamInfo, maxAdu) == 12 &&
              offsetof(CamInfo, binModeCount) == 16 && offsetof(CamInfo, name) == 18);
static_assert(sizeof(BinInfo) == 40 && offsetof(BinInfo, height) == 2 && offsetof(BinInfo, binX) == 4 &&
              offsetof(BinInfo, binY) == 6 && offsetof(BinInfo, offX) == 8 && offsetof(BinInfo, offY) == 10 &&
              offsetof(BinInfo, label) == 12);
#endif

#endif
