#pragma once
// Runs a handler when a box loses the input focus to another control of the
// program, as a lost-focus event does. Switching to another application or
// opening a popup is not a loss of focus here. A handler that shows a message
// box or moves the focus back does not run again while it is running.
#include <QObject>
#include <functional>

class QWidget;

namespace kov {

class FocusOutHook : public QObject {
public:
    FocusOutHook(QWidget* box, std::function<void()> handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> handler_;
    bool running_ = false;
};

// Installs a hook owned by the box.
void onLostFocus(QWidget* box, std::function<void()> handler);

// Removes the hooks of every box inside the window. A window whose handlers
// use the window itself calls it in its destructor: its boxes lose the focus
// while they are destroyed, when the window is no longer whole.
void dropLostFocusHooks(QWidget* window);

} // namespace kov
