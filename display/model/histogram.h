#pragma once
// Histograms of a picture: the full histogram the histogram window shows and
// the coarse one the camera window draws small after each preview. Every
// computation overwrites the program-wide record objHistogramm; a histogram
// window takes its own copy when it opens.
#include <cstdint>
#include <string>
#include <vector>

#include "frame/record/ccd_frame.h"
#include "platform/program.h"

namespace kov {

class PicForm;

struct HistogrammDaten {
    std::vector<float> Bins; // pixel count of each bin, 0 ... Resulution
    float MinPix = 0;
    float MaxPix = 0;
    float Min = 0;
    float Max = 0;
    float Resulution = 0; // number of the last bin
    float HistPeak = 0;   // the fullest bin (the first of equally full ones)
    float Halbwertsbreite = 0;
    // The counted window's handle (the decimal text the caller passed). Window
    // handles here are object addresses, so the field is wider than 32 bits.
    int64_t SourceHwnd = 0;
};

inline HistogrammDaten& objHistogramm()
{
    return program().get<HistogrammDaten>();
}

// Bins of the full histogram beyond which a frame is refused as "cannot be
// allocated" (a frame whose values span billions would otherwise ask for
// gigabytes).
inline constexpr int64_t kMaxHistogramBins = int64_t(1) << 26;

// The full histogram of a frame: 65536 bins for values within 0 ... 65535
// (bin i = pixels whose value rounds to i), otherwise bins 0 ... MaxPix - MinPix
// (bin i = pixels whose value minus MinPix rounds to i); the peak and its half
// width. Rounding is half to even. Throws KovError when a pixel falls outside
// the bins (stale MinPix/MaxPix, NaN), the pixel array does not match the size,
// or the bins cannot be allocated. `resolutionZero` is set (and nothing counted)
// for a frame outside 0 ... 65535 whose MaxPix equals MinPix.
HistogrammDaten fullHistogram(const CCDFrame& frame, bool* resolutionZero = nullptr);

// Peak and half width of counted bins (fills HistPeak and Halbwertsbreite).
void findPeak(HistogrammDaten& h);

// ShowHistForm: the full histogram into objHistogramm, then a new histogram
// window captioned "Histogramm von: " + FileName. MaxPix above 2^31: a message
// and no window; counting errors: the module error box "ShowHistForm".
void ShowHistForm(const CCDFrame& frame, const std::string& source);

// The coarse 257-bin histogram of a preview into objHistogramm (bin k =
// pixels whose value / 256 rounds to k; every second pixel in both directions
// of frames above 1024 rows; values outside the bins are not counted); source
// is the calling window's handle as text.
void CalcMiniHistogram(const CCDFrame& frame, const std::string& source);

// A window's handle as the histogram records it: the address of the whole
// window object (as a number, and in decimal).
int64_t handleOf(const PicForm& window);
std::string handleTextOf(const PicForm& window);
// The handle text as a number (0 when it is none).
int64_t parseHandle(const std::string& text);

// The ShowHistogram operation of a picture-holding window: the histogram of
// its frame, with the window as source.
void showHistogramOf(const CCDFrame& frame, const PicForm& source);

} // namespace kov
