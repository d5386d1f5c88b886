/*
 * Control of the emulated TALVO camera in libtalvo_emu.so, for tests and demos.
 * The library serves the USB driver ABI (platform/ftd2xx/ftd2xx_abi.h) with one
 * emulated camera that answers to both USB descriptions, "TALVO CCD-Kamera"
 * and "TALVO Guider-Kamera".
 *
 * Configuration read when the library is loaded and by talvo_emu_reset():
 *   TALVO_EMU_FIRMWARE  firmware version byte (default 20, meaning 2.0)
 *   TALVO_EMU_MODEL     camera model whose chip is emulated: 1..5 or its name
 *                       (TALVO402, TALVO1603, TALVO261, TALVO3200, TALVO6303;
 *                       default TALVO6303, 3100 x 2056 with overscan)
 *   TALVO_EMU_SEED      seed of the noise and the chunking (default 1)
 *   TALVO_EMU_AMBIENT   ambient temperature in °C (default 20)
 *   TALVO_EMU_UNPLUGGED 1: starts unplugged (no camera found)
 *   TALVO_EMU_FROZEN_TIME  1: camera time moves only by talvo_emu_advance_time()
 *                       (default 0, real time)
 *
 * The stars come from the sky the simulators share (platform/sky/sky.h,
 * record named by KOVALO_SKY): the camera shows the field where the simulated
 * telescope points, with its mount errors and its focus.
 *
 * Time runs in real time; talvo_emu_advance_time() adds to it, so a test can
 * let the cooler work or an exposure run without waiting. Freezing and
 * advancing the camera's time freezes and advances the shared sky's time as
 * well. With the same seeds, the same sky and frozen time, the same commands
 * give the same bytes.
 */
#ifndef KOV_TALVO_EMU_H
#define KOV_TALVO_EMU_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Back to the power-on state with the configuration from the environment;
 * closes an open handle. */
void talvo_emu_reset(void);

void talvo_emu_set_firmware(uint8_t version);
/* Model 1..5; returns 0 (and changes nothing) for another number. */
int talvo_emu_set_model(int type);
void talvo_emu_set_seed(uint32_t seed);
void talvo_emu_set_ambient(double celsius);
void talvo_emu_set_supply_voltage(double volts);

/* Unplugged: every call fails (open with FT_DEVICE_NOT_FOUND, the rest with
 * FT_IO_ERROR) and the open handle is dead for good; FT_Close still releases
 * it. Plugging back in powers the camera up anew. */
void talvo_emu_set_unplugged(int unplugged);
/* Every later pixel stream stops after the given number of bytes; a negative
 * number lets streams run to their end. */
void talvo_emu_set_stall(int64_t bytes);
/* Lets seconds of camera time pass (cooler, exposure). */
void talvo_emu_advance_time(double seconds);
/* Non-zero: camera time stops and moves only by talvo_emu_advance_time(). */
void talvo_emu_freeze_time(int frozen);

/* State, as a test wants to see it. */
double talvo_emu_chip_temperature(void);
int talvo_emu_cooler_level(void);
int talvo_emu_shutter_open(void);
int talvo_emu_amplifier_on(void);
int talvo_emu_test_mode(void);
int talvo_emu_is_open(void);
uint8_t talvo_emu_eeprom(uint8_t address);
int talvo_emu_chip_width(void);
int talvo_emu_chip_height(void);
/* Bytes of the last pixel stream the camera produced. */
int64_t talvo_emu_last_stream_bytes(void);

#ifdef __cplusplus
}
#endif

#endif
