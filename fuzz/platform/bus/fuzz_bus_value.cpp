// The conversion of what a bus client sends into the types the automation
// members declare, on values of every kind a client can send: each of the
// input's values (a kind byte, then its bytes), bare or wrapped in a
// variant, converted to each declared type:
// - a result has the declared type, and is the value itself: a whole number
//   only when it fits, a floating-point number rounded half to even where a
//   whole one is declared and only when it is finite and fits, a text only
//   from a text, a truth value from a truth value or a whole number;
// - a result sent back (toVariant) and received again (fromVariant, convert)
//   is the same value, and the as...() reading of it agrees.
#include <QDBusVariant>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <variant>

#include "platform/bus/bus_value.h"

namespace {

using kov::bus::Type;
using kov::bus::Value;

void failed(const char* what, int line)
{
    std::fprintf(stderr, "fuzz_bus_value.cpp:%d: %s\n", line, what);
    std::abort();
}
#define check(ok) ((ok) ? void() : failed(#ok, __LINE__))

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    template <class T> T raw()
    {
        T v{};
        unsigned char bytes[sizeof(T)] = {};
        for (auto& b : bytes)
            b = byte();
        std::memcpy(&v, bytes, sizeof v);
        return v;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// What a value is, for the expected results.
struct Source {
    enum Kind { Bool, Whole, Unsigned, Floating, Text, Other } kind = Other;
    bool b = false;
    long long whole = 0;
    unsigned long long uns = 0;
    double d = 0;
    std::string text;
};

QVariant readValue(Reader& in, Source& src, int depth)
{
    const uint8_t kind = in.byte() % 15;
    switch (kind) {
    case 0:
        src.kind = Source::Bool;
        src.b = in.byte() & 1;
        return QVariant(src.b);
    case 1:
        src.kind = Source::Whole;
        src.whole = in.raw<unsigned char>();
        return QVariant::fromValue(static_cast<unsigned char>(src.whole));
    case 2:
        src.kind = Source::Whole;
        src.whole = in.raw<short>();
        return QVariant::fromValue(static_cast<short>(src.whole));
    case 3:
        src.kind = Source::Whole;
        src.whole = in.raw<unsigned short>();
        return QVariant::fromValue(static_cast<unsigned short>(src.whole));
    case 4:
        src.kind = Source::Whole;
        src.whole = in.raw<int>();
        return QVariant::fromValue(static_cast<int>(src.whole));
    case 5:
        src.kind = Source::Whole;
        src.whole = in.raw<unsigned>();
        return QVariant::fromValue(static_cast<unsigned>(src.whole));
    case 6:
        src.kind = Source::Whole;
        src.whole = in.raw<qlonglong>();
        return QVariant::fromValue(static_cast<qlonglong>(src.whole));
    case 7:
        src.kind = Source::Unsigned;
        src.uns = in.raw<qulonglong>();
        return QVariant::fromValue(static_cast<qulonglong>(src.uns));
    case 8:
        src.kind = Source::Floating;
        src.d = in.raw<double>();
        return QVariant(src.d);
    case 9: {
        src.kind = Source::Floating;
        const float f = in.raw<float>();
        src.d = f;
        return QVariant::fromValue(f);
    }
    case 10: {
        src.kind = Source::Text;
        QByteArray utf8;
        for (uint8_t n = in.byte() % 32; n > 0 && !in.empty(); --n)
            utf8 += static_cast<char>(in.byte());
        const QString s = QString::fromUtf8(utf8);
        src.text = s.toStdString();
        return QVariant(s);
    }
    case 11: {
        src.kind = Source::Text;
        QString s;
        for (uint8_t n = in.byte() % 16; n > 0 && !in.empty(); --n)
            s += QChar(in.raw<char16_t>()); // lone surrogates too
        src.text = s.toStdString();
        return QVariant(s);
    }
    case 12:
        return QVariant(QByteArray(1, static_cast<char>(in.byte())));
    case 13:
        return QVariant(QStringList{QStringLiteral("a")});
    default:
        if (depth > 2)
            return QVariant();
        // A variant: the member sees what it holds (one level).
        {
            Source inner;
            const QVariant v = readValue(in, inner, depth + 1);
            if (depth == 0)
                src = inner;
            return QVariant::fromValue(QDBusVariant(v));
        }
    }
}

bool same(const Value& a, const Value& b)
{
    if (a.index() != b.index())
        return false;
    if (const double* x = std::get_if<double>(&a)) {
        const double y = std::get<double>(b);
        return (std::isnan(*x) && std::isnan(y)) || std::memcmp(x, &y, sizeof y) == 0;
    }
    return a == b;
}

size_t indexOf(Type t)
{
    return static_cast<size_t>(t); // Value holds the types in the order of Type
}

// The whole number a value converts to in [lo, hi], if any.
std::optional<long double> expectedWhole(const Source& s, long double lo, long double hi)
{
    long double n;
    if (s.kind == Source::Whole)
        n = s.whole;
    else if (s.kind == Source::Unsigned)
        n = s.uns;
    else if (s.kind == Source::Floating && std::isfinite(s.d))
        n = std::nearbyint(s.d);
    else
        return std::nullopt;
    if (n < lo || n > hi)
        return std::nullopt;
    return n;
}

long double asLong(const Value& v)
{
    return std::visit(
        [](const auto& x) -> long double {
            if constexpr (std::is_arithmetic_v<std::decay_t<decltype(x)>>)
                return static_cast<long double>(x);
            else
                return 0;
        },
        v);
}

void checkConversion(const QVariant& v, const Source& src, bool wrappedTwice)
{
    for (const Type t : {Type::Bool, Type::Int16, Type::Int32, Type::Int64, Type::Double, Type::String}) {
        const std::optional<Value> r = kov::bus::convert(v, t);
        if (wrappedTwice) {
            check(!r); // a variant in a variant is no value of any member's type
            continue;
        }
        if (r)
            check(r->index() == indexOf(t));
        switch (t) {
        case Type::Bool:
            if (src.kind == Source::Bool)
                check(r && std::get<bool>(*r) == src.b);
            else if (src.kind == Source::Whole)
                check(r && std::get<bool>(*r) == (src.whole != 0));
            else if (src.kind == Source::Unsigned)
                check(r && std::get<bool>(*r) == (src.uns != 0));
            else
                check(!r);
            break;
        case Type::Int16:
        case Type::Int32:
        case Type::Int64: {
            const long double lo = t == Type::Int16   ? std::numeric_limits<int16_t>::min()
                                   : t == Type::Int32 ? std::numeric_limits<int32_t>::min()
                                                      : std::numeric_limits<int64_t>::min();
            const long double hi = t == Type::Int16   ? std::numeric_limits<int16_t>::max()
                                   : t == Type::Int32 ? std::numeric_limits<int32_t>::max()
                                                      : std::numeric_limits<int64_t>::max();
            const auto want = expectedWhole(src, lo, hi);
            check(r.has_value() == want.has_value());
            if (r)
                check(asLong(*r) == *want);
            break;
        }
        case Type::Double:
            if (src.kind == Source::Whole || src.kind == Source::Unsigned || src.kind == Source::Floating) {
                check(r.has_value());
                const double want = src.kind == Source::Whole      ? static_cast<double>(src.whole)
                                    : src.kind == Source::Unsigned ? static_cast<double>(src.uns)
                                                                   : src.d;
                check(same(*r, Value(want)));
            } else {
                check(!r);
            }
            break;
        case Type::String:
            check(r.has_value() == (src.kind == Source::Text));
            if (r)
                check(std::get<std::string>(*r) == src.text);
            break;
        }
        if (!r)
            continue;
        // Sent back and received again: the same value, in the same type.
        const QVariant back = kov::bus::toVariant(*r);
        const auto received = kov::bus::fromVariant(back);
        check(received && same(*received, *r));
        const auto again = kov::bus::convert(QVariant::fromValue(QDBusVariant(back)), t);
        check(again && same(*again, *r));
        switch (t) {
        case Type::Bool:
            check(kov::bus::asBool(*r) == std::get<bool>(*r));
            break;
        case Type::Int32:
            check(kov::bus::asInt(*r) == std::get<int32_t>(*r));
            break;
        case Type::Int64:
            check(kov::bus::asInt64(*r) == std::get<int64_t>(*r));
            break;
        case Type::Double:
            check(same(Value(kov::bus::asDouble(*r)), *r));
            break;
        case Type::String:
            check(kov::bus::asString(*r) == std::get<std::string>(*r));
            break;
        case Type::Int16:
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in(data, size);
    for (int values = 0; !in.empty() && values < 64; ++values) {
        Source src;
        const QVariant v = readValue(in, src, 0);
        const bool wrappedTwice =
            v.metaType() == QMetaType::fromType<QDBusVariant>() &&
            v.value<QDBusVariant>().variant().metaType() == QMetaType::fromType<QDBusVariant>();
        checkConversion(v, wrappedTwice ? Source{} : src, wrappedTwice);
        // What a received value is as it stands, sent back, is the same again.
        if (const auto as = kov::bus::fromVariant(v)) {
            const auto back = kov::bus::fromVariant(kov::bus::toVariant(*as));
            check(back && same(*back, *as));
        }
    }
    return 0;
}
