#include "telescope/command/scope_guard.h"

#include <QCursor>
#include <QGuiApplication>

#include "platform/services.h"
#include "platform/ui_port.h"
#include "telescope/command/scope_commands.h"
#include "telescope/command/scope_state.h"

namespace kov::scope_detail {

ascom::Telescope& obj()
{
    auto& p = scopeState().ScopeObj;
    if (!p)
        throw KovError(kObjectNotSet, "Objektvariable nicht festgelegt", "modTeleskop");
    return *p;
}

void checkConnected()
{
    if (!obj().Connected())
        throw KovError(err::ScopeNotConnected, kScopeNotConnected, "modTeleskop");
}

void checkLx200()
{
    if (obj().Name() != "LX200")
        throw KovError(err::ScopeNotConnected, kLx200NotAllowed, "modTeleskop");
}

std::string currentDescription(int32_t* number)
{
    try {
        throw;
    } catch (const KovError& e) {
        if (number)
            *number = e.number();
        return e.description();
    } catch (const std::exception& e) {
        if (number)
            *number = 0;
        return e.what();
    }
    return {};
}

void showCurrent(Show show)
{
    int32_t number = 0;
    std::string text = currentDescription(&number);
    if (show == Show::Silent)
        return;
    if (show == Show::Box91 && number == kObjectNotSet)
        text = kAscomNotConnected;
    Scope_ShowError(text);
}

WaitCursor::WaitCursor()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        active_ = true;
    }
}

WaitCursor::~WaitCursor()
{
    if (active_)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace kov::scope_detail
