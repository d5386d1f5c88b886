#pragma once
// How the guide window's lower band and protocol frame follow its size. The
// upper part (picture, controls, tab pages) keeps its designed place; the
// drift field stays square down to the lower edge, the chart takes the rest
// of the width, the protocol frame reaches to the right edge.
#include <string>

#include "guiding/graphics/guide_elements.h"

namespace kov {

// The client area the window was designed for, twips.
inline constexpr double kGuideDesignWidth = 12735;
inline constexpr double kGuideDesignHeight = 7020;
// Where the lower band starts; a client area less high keeps the band as it was.
inline constexpr double kGuideBandTop = 4560;
// The least of the lower band a window keeps, in twips.
inline constexpr double kGuideMinBand = 900;

struct GuideClientSize {
    double width = kGuideDesignWidth;
    double height = kGuideDesignHeight;
    double windowHeight = kGuideDesignHeight + 405; // outer height, caption and borders included
    bool protocolFull = false;                      // the protocol frame's full-height state ("<<")
};

// Form_Resize up to the grid: each step that cannot be carried out (a negative
// size) is left out. False when the client area ends above the chart, so the
// chart, the protocol frame and the grid stay as they were; true when the
// caller lays out the grid and repaints.
bool layoutGuideWindow(GuideElements& e, const GuideClientSize& client);

// The upper part's fixed places (client twips), kept at every window size.
namespace guideplace {
inline constexpr TwipRect kScaleX{120, 4260, 1980, 240}; // hscMaxXScale below the picture
inline constexpr TwipRect kRangeX{2130, 4260, 360, 240}; // lblGuideRangeX at its right end
inline constexpr TwipRect kQuard{2520, 4245, 780, 270};  // "x = y" beside it
inline constexpr TwipRect kCols{3300, 4245, 915, 285};   // "Farben..." below the picture's right end
inline constexpr TwipRect kScaleY{4230, 120, 195, 3780}; // vscMaxYScale right of the picture
inline constexpr TwipRect kRangeY{4230, 3930, 210, 255}; // lblGuideRangeY below its lower end
inline constexpr TwipRect kRangeMax{4440, 4290, 1350, 255};
inline constexpr TwipRect kSteering{4560, 1560, 1400, 1770}; // Frame2 "Steuerung:"
// The run buttons "&Clientbetrieb", "&Dauerbetrieb", "Ein&zelbild", top to bottom.
inline constexpr TwipRect kRunButton[3] = {
    {4440, 3330, 1350, 320}, {4440, 3645, 1350, 320}, {4440, 3960, 1350, 320}};
inline constexpr TwipRect kTabStrip{5985, 1590, 3375, 2370};
} // namespace guideplace

// A control whose texts need more than its drawn width at the font in use
// grows to `needed` twips: to the left as far as `leftmost` (where its left
// neighbour ends), the rest to the right. Wide enough already, it keeps its place.
TwipRect widenToFit(TwipRect r, double needed, double leftmost);

// cmdProtMinMax: the protocol frame's three heights, chosen by the button's
// caption before the click: ">" reaches down to the chart's time label, ">>"
// to the bottom of the client area, any other ("<<") back to the designed
// 1560. The list keeps 560 twips for the frame's title, buttons and header.
struct ProtocolFrameStep {
    std::string caption; // the button's new caption
    double frameHeight = 0;
    double listHeight = 0;
};
ProtocolFrameStep nextProtocolFrame(const std::string& caption, const GuideElements& e, double clientHeight);
// Applies the step to the frame and its list; a negative height leaves them as they were.
void applyProtocolFrame(GuideElements& e, const ProtocolFrameStep& step);

// TabStrip1_Click: the page shown for a tab (1 to 5), pages 0 to 4.
inline int guidePageForTab(int tab)
{
    return tab - 1;
}

} // namespace kov
