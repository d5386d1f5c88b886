#pragma once
// Measuring a picture: whether it holds pixels at all, whether two pictures
// have one size, its data range and display limits, the star centre, and the
// background and star levels the guide window works with.
//
// Window arguments come as x1, x2, y1, y2 (inclusive). setMinMaxRanges,
// GetMeanInWindow and GetRingMean count from 0; SetFourierCenter alone takes
// x1, y1, x2, y2 counted from 1, like getSubPic.
#include <cstdint>

#include "frame/kernels/kernels.h"
#include "frame/record/ccd_frame.h"

namespace kov {

// Error numbers of the measures (the callers' own error handling reports them).
inline constexpr int32_t ErrSubscriptOutOfRange = 9;
inline constexpr int32_t ErrDivisionByZero = 11;
inline constexpr const char* TextSubscriptOutOfRange = "Index außerhalb des gültigen Bereichs";
inline constexpr const char* TextDivisionByZero = "Division durch Null";

// True when the frame holds no usable picture: a size of 0, no pixel array, or
// an array that does not have exactly Width x Height values. The validity
// marker is not consulted.
bool IsFrameEmpty(const CCDFrame& frame);

// True when both frames have the same Width and Height; otherwise shows
// "Bilder sind nicht identisch. Es kann daher nicht berechnet werden!".
bool CheckPicSize(const CCDFrame& a, const CCDFrame& b);

// Recomputes MaxPix, MinPix, MaxX, MaxY, MinX, MinY, AutoMax, AutoMin and the
// display limits Max/Min (the automatic ones in display range 1, else the data
// range). The automatic limits leave out the settings' CutMaxValue percent of
// the brightest and CutMinValue percent of the darkest pixels. Nothing happens
// for an empty frame.
void setMaxMin(CCDFrame& frame);
// The same with the cuts given instead of read from the settings.
void setMaxMin(CCDFrame& frame, float cutMaxPercent, float cutMinPercent);
// The same from statistics a reader gathered while it filled the pixels (the
// whole picture added, in its final orientation), so no further pass over the
// pixels is needed where the data allow.
void setMaxMin(CCDFrame& frame, const PictureStatistics& gathered);

// Display limits = the extremes inside the window (0-based, inclusive). A window
// reaching outside the picture shows the error box and changes nothing.
void setMinMaxRanges(CCDFrame& frame, int32_t x1, int32_t x2, int32_t y1, int32_t y2);

// Stores the star centre in CenterX, CenterY (0-based frame pixels): with x2 and
// y2 both non-zero inside the window (1-based, inclusive), else over the whole
// frame. An empty frame, or no star found, leaves the centre as it was.
void SetFourierCenter(CCDFrame& frame, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// The same over the whole frame, with the box search a reader did while it
// filled the pixels (StarPeakSearch over this frame's pixels).
void SetFourierCenter(CCDFrame& frame, const BoxPeaks& peaks);

// Mean of the window's pixels strictly between MinPix and MaxPix. The window
// (0-based) is adjusted in the caller's variables first: x2, y2 of 0 or beyond
// the picture become the last column/row, negative x1, y1 become 0; four zeros
// measure the whole frame. Throws KovError 11 when no pixel qualifies, 9 when
// the window starts outside the picture.
float GetMeanInWindow(const CCDFrame& frame, int32_t& x1, int32_t& x2, int32_t& y1, int32_t& y2);

// Sum of the window's edge pixels / (4 * (x2 - x1)): the mean of a square ring.
// The window is adjusted as in GetMeanInWindow. Throws KovError 11 for a ring
// of zero width, 9 when the ring starts outside the picture.
float GetRingMean(const CCDFrame& frame, int32_t& x1, int32_t& x2, int32_t& y1, int32_t& y2);

// The star's mean level inside its half-maximum radius above the background
// around it, from n square rings about (x, y) (n raised to 3, also in the
// caller's variable). Throws KovError 11 when no ring lies below the half level
// or none at or above it (a flat picture).
float GetStarRadius(const CCDFrame& frame, int32_t x, int32_t y, int16_t& n);

} // namespace kov
