/*
 * Turns driver problems into exceptions and exceptions into a command's status. The checks reach
 * the driver through obj(), so a missing driver fails with number 91 before Connected or Name is
 * asked. The guarded wrappers catch that, and fail() stores the text and may show it.
 */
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
    const auto& p = handBox().ScopeObj;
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

std::string failureText(const std::exception& e, Show show)
{
    const auto* k = dynamic_cast<const KovError*>(&e);
    // Only Box91 replaces the text of number 91; the other modes keep the thrown description.
    if (show == Show::Box91 && k && k->number() == kObjectNotSet)
        return kAscomNotConnected;
    return k ? k->description() : std::string(e.what());
}

int32_t failureNumber(const std::exception& e)
{
    const auto* k = dynamic_cast<const KovError*>(&e);
    return k ? k->number() : 0;
}

void fail(ScopeStatus& status, const std::string& text, Show show, ScopeShow mode)
{
    status.ok = false;
    status.error = text;
    if (show != Show::Silent && mode == ScopeShow::Box)
        Scope_ShowError(text);
}

WaitCursor::WaitCursor()
{
    // Without a GUI application the cast gives null and no cursor is pushed; active_ then keeps
    // the destructor from popping an override set elsewhere.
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
