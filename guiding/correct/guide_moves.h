#pragma once
// The guide window's direction buttons. They are the one way the window moves
// the telescope: by hand, for the corrections and for the calibration, so the
// backlash rule and the simulated star of demo mode hold for every move.
#include <cstdint>
#include <functional>
#include <string>

namespace kov {

// How long a click moves: GuideTime, plus Backlash when a north move follows
// anything but a north move (lastDecDir "P") or a south move anything but a
// south move ("M"). East and west never add the backlash. dir is one of
// 'N', 'S', 'E', 'W'.
int32_t guideMoveDuration(char dir, int32_t guideTime, int32_t backlash, const std::string& lastDecDir);

class GuideMoves {
public:
    struct Hooks {
        // Guide_Move: a pulse of ms in the direction letter ("N", "S", "E",
        // "W"). Default: the telescope's pulse guiding, failures in a box.
        std::function<void(const std::string& dir, int32_t ms)> pulse;
        // cmdStop: stops every telescope motion. Default: Scope_Abort.
        std::function<void()> abort;
        // The button's pressed look while it moves (optional).
        std::function<void(char dir, bool pressed)> showPressed;
        // Demo mode's simulated star is moved by dx, dy pixels (optional).
        std::function<void(float dx, float dy)> shiftDemoStar;
    };

    explicit GuideMoves(Hooks hooks = {});

    // One click of a direction button with the program's GuideTime and
    // Backlash; sets LastDecDir after north and south and moves the simulated
    // star by the guide time without the backlash. Returns the duration sent.
    int32_t click(char dir);
    void stop();

private:
    Hooks hooks_;
};

} // namespace kov
