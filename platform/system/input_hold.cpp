#include "platform/input_hold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <memory>
#include <utility>
#include <vector>

namespace kov {
namespace {

bool isHeldKind(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return static_cast<const QKeyEvent*>(event)->key() != Qt::Key_Escape;
    case QEvent::Shortcut: // a menu item's or a button's key: its dialog must not run inside the work either
        return static_cast<const QShortcutEvent*>(event)->key() != QKeySequence(Qt::Key_Escape);
    default:
        return false;
    }
}

// The held events, in the order they came, each with the widget it was for.
class InputHolder : public QObject {
public:
    int holds = 0;
    int releases = 0;

    bool held() const { return holds > 0 && releases == 0; }

    void deliverHeld()
    {
        auto events = std::move(held_);
        held_.clear();
        for (auto& [target, event] : events)
            if (target)
                QCoreApplication::postEvent(target, event.release());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A shortcut goes to its action or shortcut object, the rest to widgets.
        const bool forHand = watched->isWidgetType() || event->type() == QEvent::Shortcut;
        if (!held() || !forHand || !isHeldKind(event))
            return QObject::eventFilter(watched, event);
        held_.emplace_back(QPointer<QObject>(watched), std::unique_ptr<QEvent>(event->clone()));
        return true;
    }

private:
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held_;
};

InputHolder* holder()
{
    // One per application: it lives as long as the application object.
    static QPointer<InputHolder> instance;
    if (!instance && QCoreApplication::instance()) {
        instance = new InputHolder;
        instance->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(instance);
    }
    return instance;
}

} // namespace

bool userInputHeld()
{
    const InputHolder* h = holder();
    return h && h->held();
}

HoldUserInput::HoldUserInput()
{
    if (InputHolder* h = holder())
        ++h->holds;
}

HoldUserInput::~HoldUserInput()
{
    if (InputHolder* h = holder(); h && --h->holds == 0)
        h->deliverHeld();
}

ReleaseUserInput::ReleaseUserInput()
{
    if (InputHolder* h = holder())
        ++h->releases;
}

ReleaseUserInput::~ReleaseUserInput()
{
    if (InputHolder* h = holder())
        --h->releases;
}

} // namespace kov
