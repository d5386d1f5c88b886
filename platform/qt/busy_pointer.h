#pragma once
// The busy pointer (hourglass) over the whole application for the life of the
// object, put back however the scope ends, also when it raises. Without a
// window system (a plain QCoreApplication, or none) it does nothing.
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace kov {

class BusyPointer {
public:
    explicit BusyPointer(Qt::CursorShape shape = Qt::WaitCursor)
        : active_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (active_)
            QGuiApplication::setOverrideCursor(QCursor(shape));
    }
    ~BusyPointer()
    {
        if (active_)
            QGuiApplication::restoreOverrideCursor();
    }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    bool active_;
};

} // namespace kov
