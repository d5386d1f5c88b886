#include "core/waits/wait.h"

#include <algorithm>

#include "core/waits/common_state.h"
#include "platform/error.h"
#include "platform/event_pump.h"
#include "platform/key_state.h"
#include "platform/qt/busy_pointer.h"
#include "platform/services.h"

namespace kov {
namespace {

// Time since the start of a wait by the millisecond tick count; the unsigned
// difference stays right across the count's wrap-around.
class TickSpan {
public:
    explicit TickSpan(int32_t ms) : start_(clock().tickCount()), length_(std::max<int32_t>(ms, 0)) {}
    int64_t elapsed() const { return static_cast<uint32_t>(clock().tickCount() - start_); }
    int64_t remaining() const { return std::max<int64_t>(length_ - elapsed(), 0); }
    bool passed() const { return elapsed() >= length_; }
    // Sleeps one turn, never past the end.
    void sleepTurn() const
    {
        const int64_t left = remaining();
        if (left > 0)
            clock().sleepMs(static_cast<int>(std::min<int64_t>(left, kWaitSliceMs)));
    }

private:
    uint32_t start_;
    int64_t length_;
};

} // namespace

bool WaitCountdown(int32_t ms, bool raise, std::string what)
{
    BusyPointer pointer(Qt::BusyCursor);
    // Only a press during this wait stops it: the Escape that closed a menu or
    // a dialog before the exposure started is no request to cancel it.
    keyState().forgetPresses();
    if (!what.empty())
        what += " : ";
    const TickSpan span(ms);
    bool result = true;
    auto& state = commonState();
    if (state.objMsgForm)
        state.objMsgForm->setLblMsg(what);

    bool first = true;
    int64_t lastRefresh = 0;
    do {
        // The countdown display, on the first turn and then a few times a second.
        if (first || span.elapsed() - lastRefresh >= kDisplayRefreshMs) {
            first = false;
            lastRefresh = span.elapsed();
            // Whole seconds left, halves rounded up (1500 ms shows 2).
            const std::string remaining = std::to_string((span.remaining() + 500) / 1000);
            if (state.objMsgForm && state.objMsgForm->lblMsgTime() != remaining)
                state.objMsgForm->setLblMsgTime(remaining);
            if (state.sbStatusBar)
                state.sbStatusBar->setPanelText(1, what + "Abbruch mit [ESC]: Fertig in : " + remaining +
                                                       " Sekunden.");
            eventPump().processEvents();
        }

        std::string event;
        if (keyState().escapePressed())
            event = kExposureAborted;
        // The window can go while events are processed: read the reference anew.
        if (state.objMsgForm) {
            if (!event.empty())
                state.objMsgForm->setLblEvent(event);
            else
                event = state.objMsgForm->lblEvent();
        }
        if (!event.empty()) {
            result = false;
            if (raise)
                throw KovError(err::UserAbort, event, "WaitCountdown");
            if (state.sbStatusBar)
                state.sbStatusBar->setPanelText(1, event);
            break;
        }

        if (ms > 1000)
            eventPump().processEvents();
        span.sleepTurn();
    } while (!span.passed());

    eventPump().processEvents();
    return result;
}

bool WaitTicks(int32_t ms)
{
    const TickSpan span(ms);
    bool first = true;
    int64_t lastRefresh = 0;
    do {
        if (ms > 1000 || first || span.elapsed() - lastRefresh >= kDisplayRefreshMs) {
            first = false;
            lastRefresh = span.elapsed();
            eventPump().processEvents();
        }
        span.sleepTurn();
    } while (!span.passed());
    return true;
}

} // namespace kov
