/*
 * Drives a TimerSeam's tick() from the timeout signal of a QTimer, which update() starts or stops
 * to follow the seam's running state and interval.
 */
#include "platform/system/qt_timer.h"

namespace kov {

QtTimer::QtTimer(const std::string& name)
{
    timer_.setObjectName(QString::fromStdString(name));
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
    return std::make_unique<QtTimer>(name);
}

} // namespace kov
