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

private:
    uint32_t start_;
    int64_t length_;
};

// Whole seconds left as the countdown shows them, halves rounded up (1500 ms shows 2).
int64_t shownSeconds(int64_t leftMs)
{
    return (leftMs + 500) / 1000;
}

// Milliseconds until the shown seconds change, or until the end when they no
// longer will (below half a second).
int64_t untilShownChanges(int64_t leftMs)
{
    const int64_t shown = shownSeconds(leftMs);
    return shown == 0 ? leftMs : leftMs - (shown * 1000 - 501);
}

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

    // Between its turns the wait sleeps in the event loop until an event comes
    // (Escape, a button, an automation call, the partner link), the shown
    // seconds change or the time is up: no turn without a reason.
    int64_t shown = -1;
    for (;;) {
        const int64_t left = span.remaining();
        if (shownSeconds(left) != shown) {
            shown = shownSeconds(left);
            const std::string remaining = std::to_string(shown);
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
        if (span.passed())
            break;
        eventPump().waitForEvents(static_cast<int>(untilShownChanges(span.remaining())));
    }

    eventPump().processEvents();
    return result;
}

bool WaitTicks(int32_t ms)
{
    const TickSpan span(ms);
    eventPump().processEvents();
    while (!span.passed())
        eventPump().waitForEvents(static_cast<int>(span.remaining()));
    return true;
}

} // namespace kov
