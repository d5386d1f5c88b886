#pragma once
// The image kernels the frame operations are built on: range and position of
// the extremes, automatic display limits, the star centre, flips and quarter
// turns, the shutter correction and the FITS 8/16-bit sample conversions.
// Pixels are single-precision values, x fastest, row 0 first, width x height of
// them (all colour planes stacked in y). Plain loops over contiguous arrays.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace kov {

// ---- Extremes ------------------------------------------------------------------
struct PicMaxMin {
    float max = 0;
    float min = 0;
    int32_t maxX = 0, maxY = 0; // first pixel (row 0 first, x fastest) with the largest value
    int32_t minX = 0, minY = 0; // first pixel with the smallest value
};
// NaN pixels are skipped; an empty or all-NaN picture gives all zeros.
PicMaxMin GetPicMaxMin(const float* pixels, int32_t width, int32_t height);

// ---- Automatic display limits ----------------------------------------------------------
struct AutoLimits {
    float autoMax = 0;
    float autoMin = 0;
};
// Limits that leave out cutMaxPercent of the brightest and cutMinPercent of the
// darkest pixels (percent of all pixels, 0..100; NaN pixels are not counted). One
// pass builds a histogram of 65536 bins between smallest and largest (the
// picture's range from GetPicMaxMin); the limits are interpolated inside the bin
// where the cumulative count crosses the cut, so they are exact to 1/65536 of the
// range without sorting any pixel.
AutoLimits GetAutoMinMax(const float* pixels, int32_t width, int32_t height, float largest, float smallest,
                         float cutMaxPercent, float cutMinPercent);

// ---- Statistics in one pass ------------------------------------------------------
// The extremes and the automatic display limits together, from one pass over
// the pixels wherever the data allow it. The pass keeps the extremes and, as
// long as every value is a whole number from -32768 to 65535 (camera pictures,
// 8- and 16-bit files, their differences), an exact histogram of the values,
// whose small set of occupied bins stays in the cache; the limits then come
// from that histogram as the exact values at the cuts. Other data (scaled or
// normalised pictures) need a second pass: GetAutoMinMax over the range found.
//
// A reader feeds each band of pixels while it is still in the cache, in any
// order (a flipped file arrives bottom up); the pieces must not overlap.
class PictureStatistics {
public:
    // `pixels`: about how many pixels will be added (sizes the histogram's
    // counters: a large picture counts into four interleaved copies, so that
    // neighbouring pixels of one value do not wait for each other).
    explicit PictureStatistics(std::size_t pixels);
    // n pixels that sit at picture index `index` (row * width + x) onwards.
    void add(const float* pixels, std::size_t n, std::size_t index);
    // The same for n unsigned 16-bit little-endian samples (the raw bytes of a
    // band, before Word2FloatRun): whole numbers from 0 to 65535 are always on
    // the histogram's grid, so their bins and extremes come straight from the
    // integers, without the checks a float needs.
    void addWords(const uint8_t* samples, std::size_t n, std::size_t index);
    // The same for n big-endian signed 16-bit samples of a FITS file whose
    // pixels are the samples plus a whole `shift` (BSCALE 1, BZERO = shift):
    // from 0 to 32768 every pixel is a whole number on the grid, and the bins
    // come from the integers. The samples may lie in any order inside the
    // piece (a row stored right to left). False, with nothing added, for
    // another shift: add the pixels then.
    bool addBigEndianWords(const uint8_t* samples, std::size_t n, int32_t shift, std::size_t index);
    // The extremes with their first positions; `pixels` is the whole picture
    // (where the first position is looked up in the piece that holds it).
    PicMaxMin extremes(const float* pixels, int32_t width) const;
    // The automatic limits as GetAutoMinMax defines them, for the whole picture
    // that was added.
    AutoLimits autoLimits(const float* pixels, int32_t width, int32_t height, float cutMaxPercent,
                          float cutMinPercent) const;
    // True while the histogram of the pass is exact (the limits need no second pass).
    bool onGrid() const noexcept { return onGrid_; }

private:
    float max_, min_;
    std::size_t maxAt_, minAt_; // start of the earliest piece block holding the extreme
    std::size_t ways_;
    void keepExtremes(float max, float min, std::size_t at);
    std::vector<uint32_t> hist_; // ways_ copies of the bins, one after the other
    bool onGrid_ = true;
};

// ---- Star centre ------------------------------------------------------------------
struct StarCentre {
    double x = 0, y = 0; // 0-based pixel coordinates, a pixel's centre at whole numbers
    bool found = false;
};
// The centre of the brightest star: the peak of the 3 x 3 box sums without their
// brightest pixel (a hot pixel does not win; a star on one pixel is still found
// when nothing else stands out), a background
// from the picture's border, a size from the pixels above half the peak, then a
// centroid weighted by a Gaussian of that size around the current estimate,
// repeated until it moves less than 1e-4 px. The weighting keeps the noise of the
// far pixels out and has the star's centre as its fixed point for any symmetric
// profile. Needs at least 3 x 3 pixels and a peak above the background. Light
// above half the peak wider than any star (more than 64 px across, as in a
// dark or a flat) holds no star: the centre is then the peak's box itself.
StarCentre GetFourierCenter(const float* pixels, int32_t width, int32_t height);

// Step 1 of the centre, the box search: for every inner pixel the sum of its
// 3 x 3 box and that sum less the box's brightest pixel; the first positions
// (row by row, x fastest) of the largest of each.
struct BoxPeaks {
    float best = -std::numeric_limits<float>::infinity(); // largest sum without the brightest
    int32_t x = 1, y = 1;
    float bestWhole = -std::numeric_limits<float>::infinity();
    int32_t wholeX = 1, wholeY = 1;
};
// The box search fed while a reader fills the picture, so that it runs on each
// band while the band is in the cache instead of in a pass of its own. Pieces
// come in any order (a file stored bottom up too) and must not overlap; a row
// of boxes is searched as soon as its three rows are whole. The peaks are the
// same as the search over the finished picture finds.
class StarPeakSearch {
public:
    // The picture the pieces are written into, width x height pixels.
    StarPeakSearch(const float* picture, int32_t width, int32_t height);
    // The n pixels from picture index `index` (row * width + x) on are in place.
    void add(std::size_t index, std::size_t n);
    // True when every pixel was added: peaks() are the whole picture's.
    bool complete() const;
    const BoxPeaks& peaks() const { return peaks_; }

private:
    bool rowFilled(int32_t y) const;
    void searchRow(int32_t y);

    const float* p_;
    int32_t w_, h_;
    std::vector<int32_t> filled_; // pixels in place, per row
    std::vector<uint8_t> done_;   // box rows searched
    std::vector<float> colSum_, colMax_;
    std::size_t pieces_;            // pieces of boxes in a row
    std::vector<uint8_t> searched_; // pieces of the last box row whose columns were formed
    std::vector<float> top_, low_;  // per row and piece: largest and smallest pixel
    BoxPeaks peaks_;
};
// The centre with the box search already done (over this same picture).
StarCentre GetFourierCenter(const float* pixels, int32_t width, int32_t height, const BoxPeaks& peaks);
// The smallest single value v with v - bg > threshold in double precision:
// the pixels at or above it are those above the threshold (the star's size
// counts them). NaN when no value passes.
float FirstAbove(double bg, double threshold);
// The pixels of a row at or above `from` (none when it is NaN).
int32_t CountFrom(const float* row, int32_t n, float from);

// ---- Flips and quarter turns --------------------------------------------------------
// Size record of a picture: width, height (all planes), colour planes stacked in y.
struct FlipSize {
    int32_t width = 0;
    int32_t height = 0;
    uint8_t planes = 1;
};
// Modes: 0 rows reversed, 1 columns reversed, 2 half turn (target of the source's
// size); 3 quarter turn left (anticlockwise as displayed, row 0 at the bottom),
// 4 quarter turn right (target width = plane height, height = width x planes).
// Each colour plane is flipped or turned on its own. Returns false and writes
// nothing for another mode, a target of the wrong size, or source == target.
bool FITFlipMirror(int32_t mode, const FlipSize& source, const FlipSize& target, const float* src,
                   float* dst);

// ---- Shutter correction -------------------------------------------------------------
// While the picture is transferred the chip keeps collecting light, and every
// charge packet passes the whole column: each pixel gains the same share
// transfer / exposure of its column's mean signal. Measured = true + k * colmean(true)
// with k = transfer / exposure, so true = measured - transfer / (exposure + transfer)
// * colmean(measured), exact for that model. Nothing changes when either time is
// not positive.
void ShutterKorr(int32_t width, int32_t height, float transferTime, float exposureTime, float* pixels);

// ---- FITS sample conversions ----------------------------------------------------------
// pixel = BZERO + BSCALE * stored value; bytesPerPixel 1: unsigned bytes (BITPIX 8),
// 2: big-endian signed 16-bit (BITPIX 16). Returns false for another width.
bool FITByte2Float(int32_t width, int32_t height, int32_t bytesPerPixel, float bscale, float bzero,
                   float* pixels, const uint8_t* data);
// The same for one run of n samples (a band of rows). Values beyond single
// precision (a huge BSCALE) become the largest finite ones; NaN stays NaN.
bool FITByte2FloatRun(const uint8_t* data, std::size_t n, int32_t bytesPerPixel, float bscale, float bzero,
                      float* pixels);
// data receives width x height big-endian signed 16-bit values (pixel - BZERO) / BSCALE,
// rounded half to even and clipped to -32768..32767 (never wrapped); NaN becomes
// -32768 (the customary BLANK of 16-bit data), 0 in the byte form;
// a BSCALE of 0 counts as 1.
void FITFloat2Byte(int32_t width, int32_t height, float bscale, float bzero, const float* pixels,
                   uint8_t* data);
// The same for one run of n pixels; `reversed` takes them from the last to the
// first (a row saved with its columns reversed).
void FITFloat2ByteRun(const float* pixels, std::size_t n, float bscale, float bzero, bool reversed,
                      uint8_t* data);
// The same into unsigned bytes 0..255 (BITPIX 8).
void FITFloat2Byte8(int32_t width, int32_t height, float bscale, float bzero, const float* pixels,
                    uint8_t* data);

// ---- Raw samples (AST and TIFF files, little-endian) ----------------------------------
// Unsigned 16-bit and 8-bit samples into pixels.
void Word2FloatRun(const uint8_t* data, std::size_t n, float* pixels);
void Byte2FloatRun(const uint8_t* data, std::size_t n, float* pixels);
// Pixels times scale into unsigned 16-bit samples (2 n bytes): clipped to
// 0 ... 65535 (NaN as 0) and rounded to the nearest whole number, halves to even.
void Float2WordRun(const float* pixels, std::size_t n, float scale, uint8_t* data);

} // namespace kov
