#pragma once
// The main window as a frame, in plain code: what its unload saves, the
// status-bar clock, the screen-size presets, the place on the screen and the
// arrangement of the inner windows.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/place/window_place.h"
#include "platform/clock.h"

namespace kov {

class StatusBar;
class TimerSeam;

// ---- Close ---------------------------------------------------------------------------
// Asks every inner window whether it may close, all of them before any closes;
// true when every one agreed. A window that refuses cancels the whole close.
bool allInnerWindowsAgree(const std::vector<std::function<bool()>>& queries);

struct MainGeometry {
    bool minimized = false;
    int left = 0, top = 0, width = 0, height = 0; // twips
};

// The main window's unload: with the camera tables loaded, stores the place
// (unless minimised; limited to what the 16-bit keys hold) and saves all
// settings; clears the active picture window; after a series that asked for
// it, ends the session by ShutdownMode.
void MDIForm_Unload(const MainGeometry& geometry);

// ---- Status bar clock -------------------------------------------------------------------
// Panel 4: available physical memory in kB, decimals only when not whole.
std::string memoryPanelText(uint64_t availableBytes);
// Panel 3: the time of day.
std::string clockPanelText(const WallTime& t);

// Timer1: every 1000 ms the time of day and the free memory into the status
// bar; registers itself as mainLink().Timer1 while it lives.
class StatusClock {
public:
    explicit StatusClock(StatusBar& bar);
    ~StatusClock();
    StatusClock(const StatusClock&) = delete;
    StatusClock& operator=(const StatusClock&) = delete;
    void tick();
    TimerSeam& timer() { return *timer_; }

private:
    StatusBar& bar_;
    std::unique_ptr<TimerSeam> timer_;
};

// ---- Screen-size presets ------------------------------------------------------------------
inline constexpr const char* kPresetPrompt = "Bitte Auflösung angeben: 1 = 640x480 2 = 800x600 3 = 1024*768";
struct PixelSize {
    int width = 0;
    int height = 0;
};
// Nothing for an empty answer (also cancel); "3" 1024 x 768, "2" 800 x 600, anything else 640 x 480.
std::optional<PixelSize> screenPreset(const std::optional<std::string>& answer);

// ---- Place on the screen ---------------------------------------------------------------
// The main window's place (pixels) on the screen's available area: a stored
// place moved, and where larger shrunk, into it; without one (a first start)
// nine tenths of the area in each direction, centred.
Rect mainWindowPlace(const std::optional<Rect>& stored, const Rect& screen);

// ---- Arrangement -----------------------------------------------------------------------------
// "Über&lappend", "&Nebeneinander", "Ü&bereinander".
enum class Arrangement { Cascade, SideBySide, OneAboveTheOther };

struct ArrangedWindow {
    Rect place; // where it is now
    int minWidth = 0;
    int minHeight = 0;
};

// Where each window goes, in the order given, inside the area and never below
// a window's minimum size.
// - Cascade: the first window at the back, each next one cascadeStep further
//   down and right, keeping its size as far as the area allows; a window that
//   would no longer fit at its minimum size starts again at the top left.
// - SideBySide: one row, each window the full height; the width is shared out
//   equally, except that a window whose minimum is larger gets its minimum and
//   the others share the rest. OneAboveTheOther: the same turned, one column.
// When the minimum widths (heights) do not fit in one row (column), the
// windows go side by side (one above the other) in as many rows (columns) as
// needed, in order, and the rows (columns) share the area the same way. When
// that does not fit either, they stay in one row (column) at their minimum
// widths (heights), overlapping by equal amounts so that the last one ends at
// the far edge and each shows at least cascadeStep of itself; failing that,
// they are cascaded.
std::vector<Rect> arrangeWindows(Arrangement how, const std::vector<ArrangedWindow>& windows,
                                 const Rect& area, int cascadeStep);

// Places n minimised windows of the given size in rows from the bottom left corner.
std::vector<Rect> iconRects(int n, const Rect& area, int iconWidth, int iconHeight);

} // namespace kov
