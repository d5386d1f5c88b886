#pragma once
// The program's error: a number that means something together with the
// procedure that raised it, a description the user may see, and the source.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace kov {

class KovError : public std::runtime_error {
public:
    KovError(int32_t number, std::string description, std::string source = {})
        : std::runtime_error(description), number_(number), description_(std::move(description)),
          source_(std::move(source))
    {
    }
    int32_t number() const noexcept { return number_; }
    const std::string& description() const noexcept { return description_; }
    const std::string& source() const noexcept { return source_; }

private:
    int32_t number_;
    std::string description_;
    std::string source_;
};

// Error numbers shared across the program (a number only means something
// together with the procedure that raised it).
namespace err {
inline constexpr int32_t Overflow = 6;            // a number does not fit its type
inline constexpr int32_t SubscriptOutOfRange = 9; // an index outside a table
inline constexpr int32_t TypeMismatch = 13;       // a text is not a number
inline constexpr int32_t UserAbort = 1004;        // Escape or a stop text during a wait or exposure
inline constexpr int32_t ReadoutFailed = 1007;
inline constexpr int32_t IniWriteFailed = 1008;
inline constexpr int32_t ScopeNotConnected = 2001;
inline constexpr int32_t HeaderOrFile = 9999;
} // namespace err

} // namespace kov
