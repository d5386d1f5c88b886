#pragma once
// Window places in pixels, apart from any widget: fitting a window into an
// area without making it smaller than it can be, and finding a place for a
// window that leaves a part of another one visible. The main window also
// registers here where floating windows may go (its visible inner area), and a
// window registers the part of it that floating windows must leave visible.
#include <functional>
#include <optional>

namespace kov {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    int right() const { return x + width; }   // first column past the rectangle
    int bottom() const { return y + height; } // first row past the rectangle
    bool operator==(const Rect&) const = default;
};

// Whether two rectangles share at least one pixel.
bool overlaps(const Rect& a, const Rect& b);
// Whether r lies wholly inside area.
bool contains(const Rect& area, const Rect& r);

// r moved, and shrunk where it is larger than the area but never below
// minWidth x minHeight, so that it lies inside the area. A window whose
// minimum is larger than the area starts at the area's edge and reaches
// beyond the far one.
Rect fitInside(Rect r, const Rect& area, int minWidth = 0, int minHeight = 0);

// A place for a window of wanted's size inside area that leaves keepVisible
// uncovered: wanted itself (fitted inside) when it does, else the nearest of
// the places beside, below, above or before keepVisible; when none of them
// fits, wanted fitted inside the area.
Rect placeClearOf(const Rect& wanted, const Rect& area, const Rect& keepVisible, int gap = 4);

// Program-wide, in screen pixels; each is empty while nobody offers it.
struct FloatingPlaces {
    // The main window's visible inner area, where floating windows open.
    std::function<std::optional<Rect>()> innerArea;
    // The part of a window that floating windows leave visible (the camera
    // window's exposure controls while it is open).
    std::function<std::optional<Rect>()> keepVisible;
};
FloatingPlaces& floatingPlaces();

} // namespace kov
