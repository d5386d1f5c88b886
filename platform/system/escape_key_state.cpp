#include "platform/system/escape_key_state.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

namespace kov {

EscapeKeyState::EscapeKeyState(QObject* parent) : QObject(parent) {}

void EscapeKeyState::install()
{
    if (auto* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

bool EscapeKeyState::escapePressed()
{
    const bool result = down_ || pressedSinceQuery_;
    pressedSinceQuery_ = false;
    return result;
}

void EscapeKeyState::forgetPresses()
{
    // A key still down from before counts again only once it is pressed anew.
    down_ = false;
    pressedSinceQuery_ = false;
}

bool EscapeKeyState::eventFilter(QObject* watched, QEvent* event)
{
    // Only events delivered to widgets count: a key event travels up the parent
    // chain and would otherwise be seen once per ancestor.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        watched->isWidgetType()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) {
            if (event->type() == QEvent::KeyPress) {
                down_ = true;
                pressedSinceQuery_ = true;
            } else {
                down_ = false;
            }
        }
    }
    // A release that goes to another program is never seen: losing the focus lets go.
    if (event->type() == QEvent::ApplicationDeactivate)
        down_ = false;
    return QObject::eventFilter(watched, event);
}

} // namespace kov
