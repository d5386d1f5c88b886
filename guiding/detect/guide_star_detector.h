#pragma once
// Finding the guide star in a processed guide frame: whether the frame shows a
// star bright enough, where it stands relative to the frame centre, the signal
// text of the protocol, the guide centre that puts the star in the middle
// ("Set Maximum"), and the direction of a line drawn on the guide picture.
#include <cstdint>
#include <functional>
#include <string>

#include "frame/record/ccd_frame.h"

namespace kov {

// The entries of the method list; Unset when none is selected.
enum class GuideMethod : int { Unset = -1, Max = 0, Fourier = 1 };

struct GuideDetectParams {
    // Text of the centroid box ("1x1", "3x3", "5x5", "7x7"): its first digit is
    // the box side. A text without a leading digit is set to "3x3" here.
    std::string centroid = "3x3";
    GuideMethod method = GuideMethod::Fourier;
    uint8_t settingMethod = 1; // [Guide] GuideArt: used while no method is selected
    uint8_t SN = 4;            // the signal must exceed this
    bool demo = false;         // jitter of up to half a pixel on the result
};

// What a detection leaves; kept from one call to the next.
struct GuideDetection {
    float StarDevX = 0; // star minus frame centre, pixels, x to the right
    float StarDevY = 0; // y downwards
    float GuideSignal = 0;
    std::string GuideSignalText;
    // Frame position (0-based columns and rows) the last successful detection
    // measured the star at, and whether there is one.
    float starX = 0;
    float starY = 0;
    bool hasStar = false;
};

class GuideStarDetector {
public:
    // random: numbers in [0, 1) for the demo jitter.
    explicit GuideStarDetector(std::function<double()> random = {});

    // One detection on a frame whose statistics are current (MaxX, MaxY);
    // true when a usable star was found. A flat frame counts as no star.
    bool GetMaxPosi(CCDFrame& pic, GuideDetectParams& params);

    const GuideDetection& result() const { return r_; }

private:
    GuideDetection r_;
    std::function<double()> random_;
};

// The signal as the protocol shows it: above 9999 "9999"; above 1000 the whole
// number; above 100 "0" and the whole number; else "00.0" (halves to even).
std::string guideSignalText(float signal);

// Direction of the line (xs, ys) -> (xe, ye), y growing downwards, in whole
// degrees 0..359 counter-clockwise from the x axis, plus the rotation of the
// picture on display.
double getWinkel(float xs, float xe, float ys, float ye, double rotApplied);

// Where a guide frame came from and how it was turned before detection.
struct GuideFrameGeometry {
    int32_t x1 = 1;    // chip column (1-based, binned) of the frame's first column as read
    int32_t y1 = 1;    // chip row of its first row
    int32_t width = 0; // frame size
    int32_t height = 0;
    std::string mirrorArt; // "H", "V", "K" or ""
    double rotApplied = 0; // degrees the frame was turned by after the flip
};

struct ChipPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// The chip position (1-based, binned) of a frame position (0-based), with the
// rotation and the flip undone: the guide centre that puts that star in the
// middle of the next guide frame.
ChipPoint guideCentreOnChip(const GuideFrameGeometry& g, float frameX, float frameY);

} // namespace kov
