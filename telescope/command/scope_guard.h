#pragma once
// The checks and the failure display shared by the telescope commands.
#include <exception>
#include <string>

#include "platform/ascom/telescope.h"
#include "platform/error.h"
#include "telescope/command/scope_commands.h"

namespace kov::scope_detail {

inline constexpr int32_t kObjectNotSet = 91;
inline constexpr int32_t kInvalidArgument = 5;

// The driver object; fails with "object not set" while the hand box holds none.
ascom::Telescope& obj();
// Connection check: 2001 "Teleksop nicht verbunden!" when the driver is not connected.
void checkConnected();
// LX200 check: 2001 "Das LX200-Command ist nicht erlaubt" unless the driver's Name is exactly "LX200".
void checkLx200();

// How a command shows a failure in its box form: its description; Box91 says
// "Ascom-Teleskop nicht verbunden!" when no driver object exists; Silent shows nothing.
enum class Show { Box, Box91, Silent };

// The text of a failure as the display asks (Box91's replacement included).
std::string failureText(const std::exception& e, Show show);
// The failure's error number (0 when it is not one of the program's errors).
int32_t failureNumber(const std::exception& e);
// Marks the status failed with the text and shows it unless quiet or silent.
void fail(ScopeStatus& status, const std::string& text, Show show, ScopeShow mode);

// Runs f; a failure makes the result not ok with an empty value and is shown
// as the command's display asks, unless the caller asked for the quiet form.
template <class T, class F> ScopeResult<T> guarded(Show show, ScopeShow mode, F&& f)
{
    ScopeResult<T> r;
    try {
        r.value = f();
    } catch (const std::exception& e) {
        r.value = T{};
        r.number = failureNumber(e);
        fail(r, failureText(e, show), show, mode);
    }
    return r;
}

template <class F> ScopeStatus guardedVoid(Show show, ScopeShow mode, F&& f)
{
    ScopeStatus r;
    try {
        f();
    } catch (const std::exception& e) {
        r.number = failureNumber(e);
        fail(r, failureText(e, show), show, mode);
    }
    return r;
}

// The hourglass while a synchronous slew runs; the remembered pointer comes back on scope exit.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool active_ = false;
};

} // namespace kov::scope_detail
