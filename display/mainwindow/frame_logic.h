#pragma once
// The main window as a frame, in plain code: what its unload saves, the
// status-bar clock, the screen-size presets and the arrangement of the inner
// windows.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// ---- Arrangement -----------------------------------------------------------------------------
struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};
// Tiles n windows over the area: horizontal stacks them one below the other,
// each the full width; vertical puts them side by side, each the full height.
std::vector<Rect> tileRects(int n, const Rect& area, bool horizontal);
// Places n minimised windows of the given size in rows from the bottom left corner.
std::vector<Rect> iconRects(int n, const Rect& area, int iconWidth, int iconHeight);

} // namespace kov
