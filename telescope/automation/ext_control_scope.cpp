/*
 * Gives automation clients the shared target position in scopeState() and the slew and sync that
 * act on it. Neither action takes coordinates, so a client sets the position first; whatever the
 * target then holds is used, even if another part of the program stored it. Failures leave as
 * KovError.
 */
#include "telescope/automation/ext_control_scope.h"

#include <cmath>

#include "platform/error.h"
#include "telescope/command/scope_commands.h"
#include "telescope/command/scope_state.h"

namespace kov::extcontrol {
namespace {

constexpr int32_t kInvalidArgument = 5;

void checkNumber(double value, const char* member)
{
    if (!std::isfinite(value))
        throw KovError(kInvalidArgument, "Ungültiger Prozeduraufruf oder ungültiges Argument", member);
}

} // namespace

double ScopeRA()
{
    return scopeState().ScopeRAHours;
}

void setScopeRA(double degrees)
{
    // Checked before storing, since NaN passes both range comparisons in Scope_NormalizeRADE and
    // would stay in the target.
    checkNumber(degrees, "ScopeRA");
    scopeState().ScopeRAHours = degrees / 15.0;
    Scope_NormalizeRADE();
}

double ScopeDE()
{
    return scopeState().ScopeDEDeg;
}

void setScopeDE(double degrees)
{
    checkNumber(degrees, "ScopeDE");
    scopeState().ScopeDEDeg = degrees;
    Scope_NormalizeRADE();
}

void ScopeSlew()
{
    if (!handBox().ScopeObj)
        throw KovError(err::ScopeNotConnected, kScopeNotConnected, "ScopeSlew");
    // A variable because Scope_Slew takes it by reference; the empty texts below make it keep the
    // stored target.
    bool async = false;
    const ScopeStatus st = Scope_Slew("", "", async, ScopeShow::Quiet);
    if (!st)
        throw KovError(st.number != 0 ? st.number : err::ScopeNotConnected, st.error, "ScopeSlew");
}

std::string ScopeSync()
{
    if (!handBox().ScopeObj)
        return kScopeNotConnected;
    // With true no question is asked, so an empty value cannot come from a declined one.
    const ScopeResult<std::string> r = Scope_Sync(true, ScopeShow::Quiet);
    // The refusals come back as the answer's text; a failure has none.
    if (!r && r.value.empty())
        throw KovError(r.number != 0 ? r.number : err::ScopeNotConnected, r.error, "ScopeSync");
    return r.value;
}

} // namespace kov::extcontrol
