/*
 * Passes each QTimer timeout to tick(); update() starts the count afresh with the current
 * interval, or stops it.
 */
#include "platform/qt/qt_timer.h"

namespace kov {

QtTimer::QtTimer()
{
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
}

void QtTimer::update()
{
    if (running())
        timer_.start(interval()); // (re)starts the count
    else
        timer_.stop();
}

std::unique_ptr<TimerSeam> QtTimerFactory::create(const std::string& name)
{
    auto timer = std::make_unique<QtTimer>();
    return timer;
}

} // namespace kov
