#pragma once
// Pixel arithmetic on frames: the picture command dispatcher, two pictures
// combined pixel by pixel, a picture combined with a constant, and the bias
// and dark offset steps of the exposure and guide routines. Frames are changed
// in place, rows outer and columns inner.
#include <cstdint>
#include <string>

#include "frame/record/ccd_frame.h"

namespace kov {

// Operation codes of CCDFramesOperation and CCDMathOperation.
namespace mathop {
inline constexpr int32_t Offset = 8;    // pixel + v
inline constexpr int32_t Divide = 9;    // pixel / v
inline constexpr int32_t Multiply = 10; // pixel * v
inline constexpr int32_t Add = 11;      // A + B
inline constexpr int32_t Subtract = 12; // A - B (swap: B - A)
inline constexpr int32_t Quotient = 13; // A / B (swap: B / A)
inline constexpr int32_t Product = 14;  // A * B
inline constexpr int32_t Mean = 15;     // weighted mean, running mean of a series
inline constexpr int32_t FlatField = 16;
inline constexpr int32_t Invert = 17; // v - pixel (v 65536 when not given)
} // namespace mathop

inline constexpr const char* TextOverflow =
    "Die Bildwerte übersteigen 2^31 und können nicht behandelt werden!";

// The picture commands of the menus on a frame: 0 to 4 flips and quarter turns,
// 6 pixel correction by the frame's size, 7 shutter correction, 8 to 10 and 17
// a constant (asked in the value dialog), 11 to 15 the two-picture arithmetic
// with A = objCCDTempFrame and B = this frame (the result lands in
// objCCDTempFrame). Any other code shows "Kommando: <code> in Function
// 'PicFunction' nicht zulässig!" and gives false; a frame of size 0 gives false
// silently. On true the frame is marked modified and its statistics recomputed.
bool PicFunction(CCDFrame& frame, int32_t code);

// A = A op B for codes 11 to 16 (swap: the operands of 12, 13 and 15 change
// sides). Code 15 weighs A and B: a factor f of 0 is replaced by
// SerienMathCount (and written back); f <= 2 gives the plain mean, otherwise
// (f - 1) / f for A and 1 / f for B, so a series combined with f = the number of
// its pictures keeps A as the mean of all of them. Code 16 is the flat-field
// correction of picture A by flat B: each pixel becomes a * mean(flat) / b,
// where mean(flat) is the mean of the flat's pixels above 0, and pixels whose
// flat value is 0 or below are left as they are (dead or unlit flat pixels carry
// no information). Frames of different sizes are refused with CheckPicSize's
// message; another code shows the error box. A result beyond the float range
// shows TextOverflow and a zero divisor of code 13 the error box; both give
// false with the pixels computed so far kept. On true A's statistics are
// recomputed.
bool CCDFramesOperation(CCDFrame& a, const CCDFrame& b, int32_t code, float& factor, bool swap);

// The frame with a constant: 8 pixel + v, 9 pixel / v, 10 pixel * v, 17 v -
// pixel. Code 17 with v = 0 takes 65536 without asking; otherwise the value is
// asked in the value dialog (a text that is not a number is reported and v
// stays). v = 0, and v = 1 for codes 9 and 10, change nothing and give false.
// Other codes change nothing and give true. Statistics are not recomputed.
bool CCDMathOperation(CCDFrame& frame, int32_t code, float& value);

// Every pixel minus the bias, cut at 0 below; nothing for an empty frame or bias 0.
void substarctBIAS(CCDFrame& frame, float bias);

// Every pixel plus the offset, cut to 0 ... 65535 (type 32) or 0 ... 1 (other
// types). Returns what was cut ("Bildwerte unter 0 und über 65535 wurden
// abgeschnitten!", "... unter 0 ...", "... über 65535 ...") or empty.
std::string addDarkOffset(CCDFrame& frame, float offset);

} // namespace kov
