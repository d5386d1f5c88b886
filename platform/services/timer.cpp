/*
 * Keeps a timer's interval, negative values counting as 0, and its enabled flag, calling update()
 * after either changes.
 */
#include "platform/timer.h"

namespace kov {

void TimerSeam::setInterval(int ms)
{
    interval_ = ms < 0 ? 0 : ms;
    update();
}

void TimerSeam::setEnabled(bool on)
{
    enabled_ = on;
    update();
}

void TimerSeam::tick()
{
    if (running() && handler_)
        handler_();
}

} // namespace kov
