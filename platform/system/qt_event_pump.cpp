#include "platform/system/qt_event_pump.h"

#include <QCoreApplication>

namespace kov {

void QtEventPump::processEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

} // namespace kov
