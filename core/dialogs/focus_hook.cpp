/*
 * Turns a lost input focus into one handler call: onLostFocus hangs a filter object on the box,
 * and eventFilter decides which losses count.
 */
#include "core/dialogs/focus_hook.h"

#include <QFocusEvent>
#include <QWidget>
#include <vector>

namespace kov {

FocusOutHook::FocusOutHook(QWidget* box, std::function<void()> handler)
    : QObject(box), handler_(std::move(handler))
{
    // The box is parent and watched object at once, so the hook lives exactly as long as it.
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
    // False lets the box still process the event itself.
    return false;
}

void onLostFocus(QWidget* box, std::function<void()> handler)
{
    new FocusOutHook(box, std::move(handler));
}

void dropLostFocusHooks(QWidget* window)
{
    // The hook declares no meta-object of its own, so it is told apart by its type.
    std::vector<FocusOutHook*> hooks;
    for (QObject* child : window->findChildren<QObject*>())
        if (auto* hook = dynamic_cast<FocusOutHook*>(child))
            hooks.push_back(hook);
    // Deleting a hook also takes its filter off the box.
    for (FocusOutHook* hook : hooks)
        delete hook;
}

} // namespace kov
