#pragma once
// TimerSeam over a QTimer of the UI thread.
#include <QTimer>
#include <memory>
#include <string>

#include "platform/timer.h"

namespace kov {

class QtTimer : public TimerSeam {
public:
    explicit QtTimer(const std::string& name = {});
    bool isActive() const { return timer_.isActive(); }

protected:
    void update() override;

private:
    QTimer timer_;
};

class QtTimerFactory : public TimerFactory {
public:
    std::unique_ptr<TimerSeam> create(const std::string& name) override;
};

} // namespace kov
