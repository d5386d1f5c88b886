#pragma once
// The picture window's rules in plain code: the first zoom, the picture's
// proportions, the window size, the caption, the quick-save name and the
// layout of picture, scroll bars and status bar. All sizes in twips.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "frame/record/ccd_frame.h"

namespace kov {

inline constexpr double kDocTwipsPerPixel = 15;

// The first zoom of a picture of width x height pixels (all planes) in a main
// window of the given outer size (twips): how much of the main window the
// picture would cover at 100 % chooses 800, 400, 200, 100, 50, 33, 25 or 20 %.
float firstZoom(int32_t width, int32_t height, double mainWidthTwips, double mainHeightTwips,
                double twipsPerPixel = kDocTwipsPerPixel);

// Rows of one colour plane (Height / PiCount rounded, or Height for one plane).
int32_t planeHeightOf(const CCDFrame& frame);

// Displayed width / displayed height: (Width - 1) / plane height, times
// XPIXSZ / YPIXSZ when YPIXSZ is set, so pixels of unequal size keep their
// true proportions; 0 becomes 1.
float aspectRatioOf(const CCDFrame& frame, int32_t planeHeight);

// The window's outer size for a picture shown w x h twips: 390 and 915 twips
// more; a window below 4000 twips wide becomes 4390 wide and as high as the
// picture's proportions say.
struct TwipSize {
    double width = 0, height = 0;
};
TwipSize documentWindowSize(double imageWidth, double imageHeight, float aspectRatio);

// "<file name> (<zoom>%)", e.g. "NoName01.FIT (100%)".
std::string documentCaption(const std::string& fileName, float zoom);

// PicZoom's factor: above 1600 becomes 1600, 0 becomes 100.
float clampZoom(float z);

// The quick-save name. A picture never saved (name beginning "NoName") gets
// FilePrefix + the next counter value in four digits + "." + ext, skipping
// names that exist (the counter stops searching above 32000); otherwise its
// own name. `exists` tells whether a name exists in the folder for new
// pictures. needsConfirm: the name exists and the user must agree to replace it.
struct QuicksaveName {
    std::string name;
    bool needsConfirm = false;
};
QuicksaveName quicksaveName(const std::string& fileName, const std::string& prefix, const std::string& ext,
                            int32_t& counter, const std::function<bool(const std::string&)>& exists);

// The layout of a resize, a zoom or a view-centre change.
struct LayoutInput {
    double innerWidth = 0, innerHeight = 0; // client area
    double outerWidth = 0, outerHeight = 0; // window with its frame
    double vScrollWidth = 0, hScrollHeight = 0, statusHeight = 0;
    double imageWidth = 0, imageHeight = 0; // Image1 at the current zoom
    int32_t frameWidth = 0, planeHeight = 0;
    double viewCenterX = 0, viewCenterY = 0;
    // After a zoom: the view centre moves as little as it must so that a
    // picture no larger than the view stands whole in its middle and a larger
    // one fills the view (a scroll to the bar's end leaves grey beside the
    // picture; at another zoom that grey would hide the picture).
    bool fitView = false;
};
struct ScrollBarSetting {
    int32_t min = 0, max = 0, value = 0, largeChange = 1;
};
struct LayoutResult {
    bool vScrollVisible = false;
    double vScrollLeft = 0, vScrollHeight = 0;
    double hScrollTop = 0, hScrollWidth = 0;
    double cmdMaxLeft = 0, cmdMaxTop = 0;
    double imageLeft = 0, imageTop = 0;
    int32_t scrollRangeX = 10, scrollRangeY = 10;
    // The bars' large step is the share of the range the view shows, so that
    // a handle shows how much of the picture is in view.
    ScrollBarSetting h, v;
    double viewCenterX = 0, viewCenterY = 0; // as laid out (moved by fitView)
};
LayoutResult computeLayout(const LayoutInput& in);

// The view centre a scroll bar value stands for (the inverse of the layout's value).
double viewCentreOfScroll(int32_t value, int32_t min, int32_t scrollRange, int32_t size);

} // namespace kov
