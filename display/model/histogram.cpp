/*
 * Counts the pixels of a frame into bins and leaves the result in the shared objHistogramm.
 * ShowHistForm takes the full route: fullHistogram chooses the bins, HistCounter counts, findPeak
 * measures the peak, and the window opens once the result is stored. CalcMiniHistogram fills the
 * same object with 257 coarse bins and opens nothing, so each of the two replaces what the other
 * left. The source window travels as a decimal text made by handleTextOf and read back by
 * parseHandle.
 */
#include "display/model/histogram.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <new>

#include "core/entry/error_box.h"
#include "core/entry/trace.h"
#include "core/numtext/numtext.h"
#include "core/paths/pic_windows.h"
#include "display/model/hist_count.h"
#include "display/model/picture_views.h"
#include "frame/stats/frame_stats.h"
#include "platform/error.h"
#include "platform/services.h"

namespace kov {

namespace {

// Bin numbers are buffered on the stack in pieces of this size, 16 KB of int32_t, however wide the
// picture is.
constexpr int32_t kChunk = 4096;

// Whole bins of the full histogram whose rounded values lie in 0 ... 65535.
constexpr float kWordBins = 65536.0f;

} // namespace

// The whole text must be a number: "12ab", an empty text and a number too large for the type all
// give 0.
int64_t parseHandle(const std::string& text)
{
    try {
        size_t used = 0;
        const long long v = std::stoll(text, &used);
        return used == text.size() ? v : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

namespace {

// Drops the two outer counters, so last + 3 totals become last + 1 bins. Float holds counts
// exactly up to 2^24.
std::vector<float> toBins(const std::vector<uint32_t>& totals)
{
    // totals[0] and totals.back() are the values outside the bins.
    std::vector<float> bins(totals.size() - 2);
    for (size_t i = 0; i < bins.size(); ++i)
        bins[i] = static_cast<float>(totals[i + 1]);
    return bins;
}

} // namespace

// The width is last + 1 bins plus one counter on either side. Four tables are used below 262144
// and one from there on, which limits the memory for large ranges. counts_ is sized from width_
// and lanes_, so those must stay declared before it.
HistCounter::HistCounter(int64_t last)
    : last_(last), width_(static_cast<size_t>(last + 3)), lanes_(last < 65536 * 4 ? 4 : 1),
      counts_(width_ * static_cast<size_t>(lanes_), 0u)
{
}

void HistCounter::countRows(const float* pixels, int32_t width, int32_t height, int32_t step, float mul,
                            float sub)
{
    std::array<int32_t, kChunk> idx;
    const float last = static_cast<float>(last_);
    if (step == 1) {
        // One stream over the whole array: rows are contiguous.
        const int64_t total = int64_t(width) * height;
        for (int64_t at = 0; at < total; at += kChunk) {
            const auto n = static_cast<int32_t>(std::min<int64_t>(kChunk, total - at));
            histIndexRow(pixels + at, n, 1, mul, sub, last, idx.data());
            histCountRow(idx.data(), n, counts_.data(), width_, lanes_);
        }
        return;
    }
    // Rounded up, so that the last sampled column counts: width 5 with step 2 samples columns 0, 2
    // and 4. The chunk offset runs over samples and is multiplied by step to find the pixel.
    const int32_t perRow = (width + step - 1) / step;
    for (int32_t y = 0; y < height; y += step) {
        const float* row = pixels + static_cast<std::ptrdiff_t>(y) * width;
        for (int32_t at = 0; at < perRow; at += kChunk) {
            const int32_t n = std::min(kChunk, perRow - at);
            histIndexRow(row + static_cast<std::ptrdiff_t>(at) * step, n, step, mul, sub, last, idx.data());
            histCountRow(idx.data(), n, counts_.data(), width_, lanes_);
        }
    }
}

// Lane 0 is copied and the others are added to it. With a single lane the copy is already the
// result.
std::vector<uint32_t> HistCounter::totals() const
{
    std::vector<uint32_t> sum(counts_.begin(), counts_.begin() + static_cast<std::ptrdiff_t>(width_));
    for (int t = 1; t < lanes_; ++t) {
        const uint32_t* lane = counts_.data() + static_cast<size_t>(t) * width_;
        for (size_t i = 0; i < width_; ++i)
            sum[i] += lane[i];
    }
    return sum;
}

void findPeak(HistogrammDaten& h)
{
    if (h.Bins.empty())
        return;
    // The loops run to Resulution as the bins were counted, never past the last bin.
    const int64_t last = std::min<int64_t>(static_cast<int64_t>(h.Bins.size()) - 1,
                                           static_cast<int64_t>(std::floor(h.Resulution)));
    // The strict comparison keeps the first of several equally high bins.
    int64_t peak = 0;
    for (int64_t i = 0; i <= last; ++i)
        if (h.Bins[i] > h.Bins[peak])
            peak = i;
    const float half = h.Bins[peak] / 2.0f;
    // Both loops run to the end instead of stopping at the first low bin, so a separate bump above
    // half height widens the result. If all bins are empty, u and l stay 0.
    int64_t u = 0, l = 0;
    for (int64_t i = peak; i <= last; ++i)
        if (h.Bins[i] > half && h.Bins[i] > 0)
            u = i;
    for (int64_t i = peak; i >= 0; --i)
        if (h.Bins[i] > half && h.Bins[i] > 0)
            l = i;
    h.HistPeak = static_cast<float>(peak);
    // Divides by Resulution, so it must not be 0; fullHistogram returns before calling this in
    // that case.
    h.Halbwertsbreite = (h.MaxPix - h.MinPix) / h.Resulution * static_cast<float>(u - l) / 2.0f;
}

HistogrammDaten fullHistogram(const CCDFrame& frame, bool* resolutionZero)
{
    if (resolutionZero)
        *resolutionZero = false;
    HistogrammDaten h;
    h.MinPix = frame.MinPix;
    h.MaxPix = frame.MaxPix;
    h.Min = frame.Min;
    h.Max = frame.Max;
    // Pixels within the word range get one bin for each whole number from 0. Otherwise the bins
    // start at MinPix: -50 ... 200 gives 251 bins, with -50 in bin 0.
    const bool words = frame.MinPix >= 0 && frame.MaxPix < kWordBins;
    float sub = 0;
    int64_t last = 65535;
    if (words) {
        h.Resulution = 65535;
    } else {
        h.Resulution = frame.MaxPix - frame.MinPix;
        if (h.Resulution == 0) {
            // The result goes back with empty Bins, and the flag lets the caller tell this from an
            // error.
            if (resolutionZero)
                *resolutionZero = true;
            return h;
        }
        const double rounded = RoundEven(h.Resulution);
        // Written as a negation so that NaN is refused as well. Both limits are tested in double,
        // before the conversion to an integer could overflow.
        if (!(rounded >= 0))
            throw KovError{ErrSubscriptOutOfRange, TextSubscriptOutOfRange, "ShowHistForm"};
        if (rounded + 1 > double(kMaxHistogramBins))
            throw KovError{7, "Nicht genügend Speicher", "ShowHistForm"};
        last = static_cast<int64_t>(rounded);
        sub = frame.MinPix;
    }
    if (IsFrameEmpty(frame))
        throw KovError{ErrSubscriptOutOfRange, TextSubscriptOutOfRange, "ShowHistForm"};
    std::vector<uint32_t> totals;
    try {
        HistCounter counter(last);
        counter.countRows(frame.pixels(), frame.Width, frame.Height, 1, 1.0f, sub);
        totals = counter.totals();
    } catch (const std::bad_alloc&) {
        throw KovError{7, "Nicht genügend Speicher", "ShowHistForm"};
    }
    // A pixel outside the bins: MinPix/MaxPix do not describe the pixels.
    if (totals.front() != 0 || totals.back() != 0)
        throw KovError{ErrSubscriptOutOfRange, TextSubscriptOutOfRange, "ShowHistForm"};
    // By now both outer counters are known to be 0, so no pixel is lost when they are dropped.
    h.Bins = toBins(totals);
    findPeak(h);
    return h;
}

void ShowHistForm(const CCDFrame& frame, const std::string& source)
{
    if (frame.MaxPix > 2147483648.0f) {
        ui().msgBox({"Das Bild enthält Bildpunkte > 2^31 und kann daher nicht dargestellt werden!",
                     {},
                     MsgButtons::Ok,
                     MsgIcon::None,
                     1});
        return;
    }
    try {
        bool resolutionZero = false;
        HistogrammDaten h = fullHistogram(frame, &resolutionZero);
        h.SourceHwnd = parseHandle(source);
        // Stored after the count has succeeded; an exception leaves the previous histogram in
        // place.
        objHistogramm() = std::move(h);
        // A frame of one value outside 0 ... 65535 has nothing to show.
        if (resolutionZero)
            return;
    } catch (const std::exception& e) {
        ShowModuleError("ShowHistForm", e.what(), "Fehler bei der Histogrammdarstellung!");
        return;
    }
    showHistogramWindow("Histogramm von: " + frame.FileName);
}

void CalcMiniHistogram(const CCDFrame& frame, const std::string& source)
{
    HistogrammDaten& h = objHistogramm();
    h.SourceHwnd = parseHandle(source);
    h.MaxPix = 0;
    h.MinPix = 65535;
    h.Max = 0;
    h.Min = 65535;
    h.Resulution = 256;
    h.HistPeak = 0;
    h.Halbwertsbreite = 0;
    // Bins 0 ... 256 are needed because 65535 / 256 = 255.996 rounds up to 256. Set to zero first,
    // so an empty frame or a failed count leaves an empty histogram.
    h.Bins.assign(257, 0.0f);
    if (IsFrameEmpty(frame))
        return;
    try {
        HistCounter counter(256);
        // Pictures higher than 1024 rows are sampled at every second pixel of every second row,
        // about a quarter of them, so the counts are not pixel totals.
        const int32_t step = frame.Height > 1024 ? 2 : 1;
        counter.countRows(frame.pixels(), frame.Width, frame.Height, step, 1.0f / 256.0f, 0.0f);
        // Values outside the bins are dropped here without an error, unlike in fullHistogram.
        h.Bins = toBins(counter.totals());
    } catch (const std::exception& e) {
        writeTraceFile("CalcMiniHistogram: " + std::string(e.what()));
    }
}

int64_t handleOf(const PicForm& window)
{
    // The cast to void gives the address of the complete object, so a window has the same handle
    // whichever base class it is reached through. It identifies the window just while that object
    // lives.
    return static_cast<int64_t>(reinterpret_cast<uintptr_t>(dynamic_cast<const void*>(&window)));
}

std::string handleTextOf(const PicForm& window)
{
    return CStr(handleOf(window));
}

void showHistogramOf(const CCDFrame& frame, const PicForm& source)
{
    ShowHistForm(frame, handleTextOf(source));
}

} // namespace kov
