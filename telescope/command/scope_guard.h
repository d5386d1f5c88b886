#pragma once
// The checks and the failure display shared by the telescope commands.
#include <exception>
#include <string>

#include "platform/ascom/telescope.h"
#include "platform/error.h"

namespace kov::scope_detail {

inline constexpr int32_t kObjectNotSet = 91;
inline constexpr int32_t kInvalidArgument = 5;

// The driver object; fails with "object not set" while the hand box holds none.
ascom::Telescope& obj();
// Connection check: 2001 "Teleksop nicht verbunden!" when the driver is not connected.
void checkConnected();
// LX200 check: 2001 "Das LX200-Command ist nicht erlaubt" unless the driver's Name is exactly "LX200".
void checkLx200();

enum class Show { Box, Box91, Silent };

// The description of the failure being handled (inside a catch block).
std::string currentDescription(int32_t* number = nullptr);
// Shows the failure being handled as the command's display asks.
void showCurrent(Show show);

// Runs f; on any failure shows it and returns the empty result.
template <class R, class F> R guarded(Show show, R empty, F&& f)
{
    try {
        return f();
    } catch (const std::exception&) {
        showCurrent(show);
        return empty;
    }
}

template <class F> void guardedVoid(Show show, F&& f)
{
    try {
        f();
    } catch (const std::exception&) {
        showCurrent(show);
    }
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
