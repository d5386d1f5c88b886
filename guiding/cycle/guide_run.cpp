#include "guiding/cycle/guide_run.h"

#include <algorithm>

#include "core/numtext/numtext.h"
#include "platform/input_hold.h"
#include "platform/services.h"

namespace kov {

GuideSubFrame guideSubFrame(int32_t guideX, int32_t guideY, int32_t guideSize, int32_t chipWidth,
                            int32_t chipHeight, double runMinutes, double driftX, double driftY)
{
    // A window larger than the chip would be read past its edge.
    const int32_t size = std::max(1, std::min({guideSize, chipWidth, chipHeight}));
    auto origin = [&](int32_t centre, double drift, int32_t chip) {
        auto o = static_cast<int32_t>(RoundEven(centre - size / 2.0));
        if (drift != 0)
            o = static_cast<int32_t>(RoundEven(RoundEven(runMinutes * drift) + o));
        if (o < 1)
            o = 1;
        if (o + size - 1 > chip)
            o = chip - size;
        return std::max(o, 1);
    };
    GuideSubFrame f;
    // The drift moves both axes once either is set.
    const bool drifting = driftX != 0 || driftY != 0;
    f.x1 = origin(guideX, drifting ? driftX : 0, chipWidth);
    f.y1 = origin(guideY, drifting ? driftY : 0, chipHeight);
    f.x2 = f.x1 + size - 1;
    f.y2 = f.y1 + size - 1;
    return f;
}

std::string protWindow(const GuideSubFrame& frame)
{
    return Format(int64_t{frame.x1}, "000") + "|" + Format(int64_t{frame.y1}, "000");
}

double guideRunMinutes(double nowSeconds, double runStartSeconds)
{
    double t = nowSeconds - runStartSeconds;
    if (t < 0)
        t += 86400;
    return t / 60;
}

GuideRun::GuideRun(Hooks hooks, std::unique_ptr<TimerSeam> timer)
    : hooks_(std::move(hooks)), timer_(timer ? std::move(timer) : makeTimer("Timer1"))
{
    timer_->setInterval(500);
    timer_->setEnabled(false);
    timer_->setHandler([this] { tick(); });
}

void GuideRun::startStop()
{
    timer_->setEnabled(true);
    if (state_ != GuideRunState::Running) {
        state_ = GuideRunState::Running;
        if (hooks_.showStartStop)
            hooks_.showStartStop(true);
        if (hooks_.runStarted)
            hooks_.runStarted();
    } else {
        state_ = GuideRunState::Stopping;
        if (hooks_.showStartStop)
            hooks_.showStartStop(false);
    }
}

namespace {
// The guard for the time of a cycle or an exclusive run, off again on every way out.
struct Busy {
    bool& flag;
    explicit Busy(bool& f) : flag(f) { flag = true; }
    ~Busy() { flag = false; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
};
} // namespace

bool GuideRun::guardedCycle()
{
    Busy busy(busy_);
    return hooks_.cycle ? hooks_.cycle() : false;
}

void GuideRun::afterCycle()
{
    if (waiting_) {
        std::function<void()> work = std::move(waiting_), dropped = std::move(waitingDropped_);
        waiting_ = waitingDropped_ = nullptr;
        if (!closeRequest_) {
            Busy busy(busy_);
            work();
        } else if (dropped) {
            dropped();
        }
    }
    if (state_ == GuideRunState::Stopping) {
        state_ = GuideRunState::Idle;
        timer_->setEnabled(false);
    }
    if (closeRequest_) {
        timer_->setEnabled(false);
        state_ = GuideRunState::Idle;
        // The deferred close itself must now pass.
        closeRequest_ = false;
        if (hooks_.close)
            hooks_.close();
    }
}

void GuideRun::tick()
{
    if (busy_)
        return;
    if (hooks_.partnerReadsOut && hooks_.partnerReadsOut()) {
        if (!hooks_.protocolTop || hooks_.protocolTop() != kPartnerPauseText) {
            if (hooks_.addProtocolTop)
                hooks_.addProtocolTop(kPartnerPauseText);
        }
        return;
    }
    {
        // The user's clicks wait for the end of the cycle: a dialog they open
        // then runs beside the guiding instead of stopping it from inside its waits.
        HoldUserInput hold;
        guardedCycle();
    }
    afterCycle();
}

std::optional<bool> GuideRun::cycleOnce()
{
    if (busy_)
        return std::nullopt;
    const bool found = guardedCycle();
    afterCycle();
    return found;
}

bool GuideRun::exclusive(const std::function<void()>& work)
{
    if (busy_)
        return false;
    {
        Busy busy(busy_);
        work();
    }
    afterCycle();
    return true;
}

bool GuideRun::exclusiveAfterCycle(std::function<void()> work, std::function<void()> dropped)
{
    if (waiting_)
        return false;
    if (!busy_)
        return exclusive(work);
    waiting_ = std::move(work);
    waitingDropped_ = std::move(dropped);
    return true;
}

bool GuideRun::requestClose()
{
    if (closeRequest_)
        return false;
    if (!timer_->enabled() && !busy_)
        return true;
    // Closed after the running cycle, or after the next tick's cycle when none runs.
    closeRequest_ = true;
    return false;
}

} // namespace kov
