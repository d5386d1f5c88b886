#pragma once
// Tracks the Escape key in the application's own windows: an event filter on
// the application sees every key press and release delivered to any of its
// widgets. Install it once at start and hand it to the services.
#include <QObject>

#include "platform/key_state.h"

namespace kov {

class EscapeKeyState : public QObject, public KeyState {
    Q_OBJECT
public:
    explicit EscapeKeyState(QObject* parent = nullptr);
    // Installs the filter on the running QCoreApplication.
    void install();
    bool escapePressed() override;
    void forgetPresses() override;
    bool isDown() const { return down_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool down_ = false;
    bool pressedSinceQuery_ = false;
};

} // namespace kov
