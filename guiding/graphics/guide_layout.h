#pragma once
// How the guide window's lower band and protocol frame follow its size. The
// upper part (picture, controls, tab pages) keeps its designed place; the
// drift field stays square down to the lower edge, the chart takes the rest
// of the width, the protocol frame reaches to the right edge.
#include "guiding/graphics/guide_elements.h"

namespace kov {

// The client area the window was designed for, twips.
inline constexpr double kGuideDesignWidth = 12735;
inline constexpr double kGuideDesignHeight = 7020;
// Where the lower band starts; a client area less high keeps the band as it was.
inline constexpr double kGuideBandTop = 4560;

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

// TabStrip1_Click: the page shown for a tab (1 to 5), pages 0 to 4.
inline int guidePageForTab(int tab)
{
    return tab - 1;
}

} // namespace kov
