#pragma once
// Errors of the telescope driver layer. A driver raises an AscomError carrying
// the error code its clients know (the ASCOM codes as signed 32-bit numbers),
// so callers can tell "not implemented" from "not connected" by number.
#include <cstdint>
#include <string>

#include "platform/error.h"

namespace kov::ascom {

namespace code {
inline constexpr int32_t NotImplemented = static_cast<int32_t>(0x80040400u);
inline constexpr int32_t InvalidValue = static_cast<int32_t>(0x80040401u);
inline constexpr int32_t ValueNotSet = static_cast<int32_t>(0x80040402u);
inline constexpr int32_t NotConnected = static_cast<int32_t>(0x80040407u);
inline constexpr int32_t InvalidWhileParked = static_cast<int32_t>(0x80040408u);
inline constexpr int32_t InvalidOperation = static_cast<int32_t>(0x8004040Bu);
// No object behind the name: the driver is not installed (creation by ProgID).
inline constexpr int32_t CannotCreate = 429;
// The driver object does not exist (the hand box holds none).
inline constexpr int32_t ObjectNotSet = 91;
} // namespace code

class AscomError : public KovError {
public:
    AscomError(int32_t number, std::string description, std::string source = "Telescope")
        : KovError(number, std::move(description), std::move(source))
    {
    }
};

// "Property X" / "Method X()" + " is not implemented by this telescope driver object."
[[noreturn]] void throwNotImplemented(const std::string& member);

// The one rule for every right ascension a telescope is given (a slew, a sync,
// a target): finite hours from 0 up to, not including, 24 (24 h is 0 h, and
// taking it would slew there in silence). Raises InvalidValue
// "<what> out of range 0..24" with the given source.
void checkRightAscension(double hours, const std::string& what, const std::string& source = "Telescope");
// The same for a declination: finite degrees from -90 to 90.
void checkDeclination(double degrees, const std::string& what, const std::string& source = "Telescope");

} // namespace kov::ascom
