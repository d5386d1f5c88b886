#include "core/dialogs/focus_hook.h"

#include <QFocusEvent>
#include <QWidget>

namespace kov {

FocusOutHook::FocusOutHook(QWidget* box, std::function<void()> handler)
    : QObject(box), handler_(std::move(handler))
{
    box->installEventFilter(this);
}

bool FocusOutHook::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::FocusOut || running_)
        return false;
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return false;
    running_ = true;
    handler_();
    running_ = false;
    return false;
}

void onLostFocus(QWidget* box, std::function<void()> handler)
{
    new FocusOutHook(box, std::move(handler));
}

} // namespace kov
