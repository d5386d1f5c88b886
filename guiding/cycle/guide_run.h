#pragma once
// The guide window's run: where on the chip each guide frame is read, and the
// states of continuous guiding on the 500 ms timer (idle, running, stopping),
// with one guard so that a timer cycle, a single step, a calibration cycle and
// a close never overlap. The cycle itself and what the window shows are hooks.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/timer.h"

namespace kov {

// The guide sub-frame on the chip, 1-based binned pixels, inclusive.
struct GuideSubFrame {
    int32_t x1 = 1;
    int32_t y1 = 1;
    int32_t x2 = 1;
    int32_t y2 = 1;
    bool operator==(const GuideSubFrame&) const = default;
};

// The square of side guideSize around (guideX, guideY), moved by the comet
// drift (pixels per minute) for the minutes of the run. A window reaching past
// the right or bottom edge ends one pixel before it. It never leaves the chip:
// the side is at most the chip's shorter side and the origin at least 1.
GuideSubFrame guideSubFrame(int32_t guideX, int32_t guideY, int32_t guideSize, int32_t chipWidth,
                            int32_t chipHeight, double runMinutes = 0, double driftX = 0, double driftY = 0);

// The protocol's window column: x1 and y1 formatted "000", "|" between.
std::string protWindow(const GuideSubFrame& frame);

// Minutes from the run's start to now (seconds since midnight); a run that
// passed midnight counts on.
double guideRunMinutes(double nowSeconds, double runStartSeconds);

enum class GuideRunState { Idle, Running, Stopping };

class GuideRun {
public:
    inline static const std::string kPartnerPauseText = "Pause wegen Bildauslesen am Master!";

    struct Hooks {
        std::function<bool()> cycle;              // one guide cycle; true when a star was found
        std::function<bool()> partnerReadsOut;    // the partner link asks the guider to wait (empty: never)
        std::function<std::string()> protocolTop; // the protocol's top line
        std::function<void(const std::string&)> addProtocolTop;
        std::function<void(bool pressed)> showStartStop; // the start/stop button's look
        std::function<void()> runStarted;                // a continuous run begins (count reset, redraw)
        // The deferred close. It runs inside the tick: the window must close
        // itself later (a queued close), not destroy this object here.
        std::function<void()> close;
    };

    explicit GuideRun(Hooks hooks, std::unique_ptr<TimerSeam> timer = {});

    GuideRunState state() const { return state_; }
    bool busy() const { return busy_; }
    bool closeRequested() const { return closeRequest_; }
    TimerSeam& timer() { return *timer_; }

    // The start/stop button: starts continuous guiding, or lets the running
    // cycle (or the next one when none runs) be the last.
    void startStop();
    // One cycle outside the timer (single step): its result, or nothing when
    // a cycle is running already.
    std::optional<bool> cycleOnce();
    // Work that takes guide pictures of its own (the calibration) holds the
    // guard as a cycle does for all its pictures and waits: no timer cycle
    // starts inside it, and a close or stop asked meanwhile takes effect when
    // it ends. False (nothing run) when a cycle is running already.
    bool exclusive(const std::function<void()>& work);
    // The same work asked for while a cycle runs: it starts in the guard as
    // soon as that cycle ends, before the timer's next cycle (at once when
    // none runs). A close asked meanwhile drops it and runs `dropped`
    // instead. False when other work waits already (nothing is taken then).
    bool exclusiveAfterCycle(std::function<void()> work, std::function<void()> dropped = {});
    bool workWaiting() const { return static_cast<bool>(waiting_); }
    // The window asks to close: true when it may close now; otherwise it
    // closes itself after the running (or next) cycle.
    bool requestClose();

    // The timer's tick.
    void tick();

private:
    Hooks hooks_;
    std::unique_ptr<TimerSeam> timer_;
    GuideRunState state_ = GuideRunState::Idle;
    bool busy_ = false;
    bool closeRequest_ = false;
    std::function<void()> waiting_, waitingDropped_;

    bool guardedCycle();
    void afterCycle();
};

} // namespace kov
