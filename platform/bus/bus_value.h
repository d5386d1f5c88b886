#pragma once
// Values that cross the session bus between the program's automation classes
// and their clients: the few D-Bus types the members use. A member's
// arguments arrive converted to the types it declares, as an automation call
// coerces its arguments: a whole number where a floating-point one is
// declared, a floating-point number (rounded half to even) where a whole one
// is. Anything that does not convert is refused before the member runs.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

class QVariant;

namespace kov::bus {

enum class Type { Bool, Int16, Int32, Int64, Double, String };

using Value = std::variant<bool, int16_t, int32_t, int64_t, double, std::string>;

// The D-Bus signature letter of a type: b, n, i, x, d, s.
char signatureOf(Type type);

// A value received from the bus in the declared type, or nothing when it does
// not convert (another type, a whole number out of range, a floating-point
// number that is not finite where a whole one is declared).
std::optional<Value> convert(const QVariant& received, Type type);
// A value as the bus carries it (the letter of its own type).
QVariant toVariant(const Value& value);
// A received value as it stands; nothing for types no member uses.
std::optional<Value> fromVariant(const QVariant& received);

// The value of a member's argument or result as a type, converting numbers
// the same way; a value that does not convert raises KovError 13.
bool asBool(const Value& v);
int32_t asInt(const Value& v);
int64_t asInt64(const Value& v);
double asDouble(const Value& v);
const std::string& asString(const Value& v);

} // namespace kov::bus
