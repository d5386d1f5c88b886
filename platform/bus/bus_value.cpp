/*
 * Converts between the values the members work with and the variants Qt's D-Bus layer carries.
 * convert coerces a received value to a declared type and reports failure as an empty result,
 * while fromVariant takes a value as it stands. The numeric and Bool accessors send their value
 * through toVariant and convert again, so a member's own conversions follow the same rules as its
 * arguments, but raise a KovError on failure.
 */
#include "platform/bus/bus_value.h"

#include <QDBusVariant>
#include <QString>
#include <QStringDecoder>
#include <QVariant>
#include <cmath>
#include <limits>

#include "platform/error.h"

namespace kov::bus {
namespace {

// Bool is left out on purpose of the numeric path: a received Bool is refused where a number is
// declared, though a whole number is accepted where a Bool is.
bool isWhole(int id)
{
    switch (id) {
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// A whole number of the value, or nothing when it has none in range.
template <class T> std::optional<T> whole(const QVariant& v)
{
    const int id = v.metaType().id();
    // Unsigned 64-bit values are compared as unsigned. Through toLongLong a value above
    // 9223372036854775807 would turn negative and could pass the range test below.
    if (id == QMetaType::ULongLong) {
        const qulonglong u = v.toULongLong();
        if (u > static_cast<qulonglong>(std::numeric_limits<T>::max()))
            return std::nullopt;
        return static_cast<T>(u);
    }
    if (isWhole(id)) {
        const qlonglong n = v.toLongLong();
        if (n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max())
            return std::nullopt;
        return static_cast<T>(n);
    }
    if (id == QMetaType::Double || id == QMetaType::Float) {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        // Rounding comes before the range test, so for int16_t 32767.4 becomes 32767 and is
        // accepted, while 32767.5 becomes 32768 and is refused. Halves go to the even neighbour:
        // 2.5 gives 2 and 3.5 gives 4.
        const double r = std::nearbyint(d); // the default rounding mode: halves to even
        // The upper limit is written as minus the minimum, a power of two that a double holds
        // exactly. The maximum of int64_t has no exact double and would round up to 2^63, letting
        // that value through to a cast that cannot represent it.
        if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
            r >= -static_cast<double>(std::numeric_limits<T>::min()))
            return std::nullopt;
        return static_cast<T>(r);
    }
    return std::nullopt;
}

// The text as it is: a leading U+FEFF is a character of the value, not a byte-order mark to drop.
QString wholeText(const std::string& utf8)
{
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decode(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

// Being noreturn, it may end a function that has to return a value, as in as() and asString.
[[noreturn]] void mismatch()
{
    throw KovError(err::TypeMismatch, "Typen unverträglich", "bus");
}

} // namespace

char signatureOf(Type type)
{
    switch (type) {
    case Type::Bool:
        return 'b';
    case Type::Int16:
        return 'n';
    case Type::Int32:
        return 'i';
    case Type::Int64:
        return 'x';
    case Type::Double:
        return 'd';
    case Type::String:
        return 's';
    }
    // Reached only by a value outside the enumeration, as each enumerator returns above.
    return 'v';
}

std::optional<Value> convert(const QVariant& received, Type type)
{
    QVariant v = received;
    // Takes off one variant wrapper, which is how a property value arrives with Set.
    if (v.metaType() == QMetaType::fromType<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    const int id = v.metaType().id();
    switch (type) {
    case Type::Bool:
        if (id == QMetaType::Bool)
            return Value(v.toBool());
        // Any whole number other than zero counts as true; a floating-point number is refused.
        if (isWhole(id))
            return Value(v.toLongLong() != 0);
        return std::nullopt;
    case Type::Int16:
        if (auto n = whole<int16_t>(v))
            return Value(*n);
        return std::nullopt;
    case Type::Int32:
        if (auto n = whole<int32_t>(v))
            return Value(*n);
        return std::nullopt;
    case Type::Int64:
        if (auto n = whole<int64_t>(v))
            return Value(*n);
        return std::nullopt;
    case Type::Double:
        // Whole numbers beyond 2^53 may lose their last digits here: 9007199254740993 becomes
        // 9007199254740992.
        if (id == QMetaType::Double || id == QMetaType::Float || isWhole(id))
            return Value(v.toDouble());
        return std::nullopt;
    case Type::String:
        // Only text is accepted; a number is not turned into its digits.
        if (id == QMetaType::QString)
            return Value(v.toString().toStdString());
        return std::nullopt;
    }
    return std::nullopt;
}

QVariant toVariant(const Value& value)
{
    // The types are named explicitly where the C++ type does not settle the bus type. Where
    // int64_t is long, Qt would see a type that isWhole and fromVariant do not list, so it is
    // passed as qlonglong; a std::string has to become a QString.
    return std::visit(
        [](const auto& x) -> QVariant {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::string>)
                return QVariant(wholeText(x));
            else if constexpr (std::is_same_v<T, int16_t>)
                return QVariant::fromValue<short>(x);
            else if constexpr (std::is_same_v<T, int64_t>)
                return QVariant::fromValue<qlonglong>(x);
            else
                return QVariant::fromValue(x);
        },
        value);
}

std::optional<Value> fromVariant(const QVariant& received)
{
    QVariant v = received;
    if (v.metaType() == QMetaType::fromType<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    // Nothing is coerced: a byte, an unsigned number or a float gives nothing here, although
    // convert would accept it for a numeric type.
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return Value(v.toBool());
    case QMetaType::Short:
        return Value(static_cast<int16_t>(v.toInt()));
    case QMetaType::Int:
        return Value(static_cast<int32_t>(v.toInt()));
    case QMetaType::LongLong:
        return Value(static_cast<int64_t>(v.toLongLong()));
    case QMetaType::Double:
        return Value(v.toDouble());
    case QMetaType::QString:
        return Value(v.toString().toStdString());
    default:
        return std::nullopt;
    }
}

namespace {
// T must be the alternative that convert produces for the given type, for instance int32_t with
// Type::Int32; otherwise std::get throws.
template <class T> T as(const Value& v, Type type)
{
    if (auto c = convert(toVariant(v), type))
        return std::get<T>(*c);
    mismatch();
}
} // namespace

bool asBool(const Value& v)
{
    return as<bool>(v, Type::Bool);
}

// A double of 2.5 gives 2, while an int64_t of 3000000000 is out of range and raises the mismatch
// error.
int32_t asInt(const Value& v)
{
    return as<int32_t>(v, Type::Int32);
}

int64_t asInt64(const Value& v)
{
    return as<int64_t>(v, Type::Int64);
}

double asDouble(const Value& v)
{
    return as<double>(v, Type::Double);
}

// Returns a reference into v, valid only as long as v lives and keeps its string. Going through
// as() would yield a temporary, so the string is taken directly.
const std::string& asString(const Value& v)
{
    if (auto s = std::get_if<std::string>(&v))
        return *s;
    mismatch();
}

} // namespace kov::bus
