#pragma once
// Zoom factors of the picture windows (6 % to 1600 %): the menu items that
// carry them, and the steps of zoom in and zoom out.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kov {

inline constexpr int kZoomMax = 1600;

struct ZoomItem {
    int factor = 0;
    std::string caption;      // main menu
    std::string popupCaption; // picture pop-up menu; empty: the pop-up has no such item
};

// Every factor of the zoom menus, largest first.
const std::vector<ZoomItem>& zoomItems();

// "mnuZoom" + the factor as four digits, rounded to a whole number
// ("mnuZoom0033" for 33.3); the pop-up twin "mnuZoomPic0033".
std::string zoomMenuName(double factor);
std::string zoomPopupName(double factor);

// The factor a menu name hands to a window: the number formed by its last
// four characters ("mnuZoom0000" counts as 100); nullopt when they are not digits.
std::optional<int> zoomFactorOfName(std::string_view name);

// The factor is one of the menu's.
bool isZoomMenuFactor(int factor);

// The next factor of one step in or out from z (z <= 0 counts as 100);
// nullopt where the step does nothing (in from 1600 %, out below 7 %). The
// result may lie outside the menu (in from 150 % gives 250 %), and then the
// menu changes nothing.
std::optional<double> zoomInFactor(double z);
std::optional<double> zoomOutFactor(double z);

// Keyboard: +1 for the plus keys (107, 187), -1 for the minus keys (109, 189), else 0.
int zoomKeyStep(int keyCode);

} // namespace kov
