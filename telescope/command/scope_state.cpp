/*
 * Keeps the hand box's state in one program-wide record that others read through handBox() and
 * HandBoxWriter changes. Opening and closing call the listener after the state is updated, so it
 * sees the new value; setDriver and setConnected change the state without calling it.
 */
#include "telescope/command/scope_state.h"

namespace kov {

namespace {
struct HandBoxHold {
    HandBoxState state;
    std::function<void()> listener;
    std::function<void()> unload;
};

HandBoxHold& hold()
{
    return program().get<HandBoxHold>();
}

void notify()
{
    if (auto listener = hold().listener) // a copy: the listener may replace itself
        listener();
}
} // namespace

const HandBoxState& handBox()
{
    return hold().state;
}

bool scopeConnected()
{
    const HandBoxState& h = handBox();
    return h.open && h.connected && h.ScopeObj;
}

void setHandBoxListener(std::function<void()> listener)
{
    hold().listener = std::move(listener);
}

void unloadTeleskopMini()
{
    if (!handBox().open)
        return;
    // Runs a copy, because close() clears the stored function and may be called from within it.
    if (auto unload = hold().unload)
        unload();
    else
        HandBoxWriter::close();
}

void HandBoxWriter::open()
{
    HandBoxState& s = hold().state;
    s.open = true;
    s.connected = false;
    notify();
}

void HandBoxWriter::setDriver(std::shared_ptr<ascom::Telescope> driver)
{
    hold().state.ScopeObj = std::move(driver);
}

void HandBoxWriter::setConnected(bool connected)
{
    hold().state.connected = connected;
}

void HandBoxWriter::close()
{
    HandBoxHold& h = hold();
    // Drops this hold on the driver; the listener stays registered for the next opening.
    h.state = {};
    h.unload = nullptr;
    notify();
}

void HandBoxWriter::setUnload(std::function<void()> unload)
{
    hold().unload = std::move(unload);
}

} // namespace kov
