#include "core/numtext/numtext.h"

#include <QLocale>
#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/numtext/numtext_detail.h"
#include "platform/error.h"
#include "platform/program.h"

namespace kov {

namespace {

struct NumTextState {
    int decimalChar = '.';
};

[[noreturn]] void overflow()
{
    throw KovError(err::Overflow, "Überlauf");
}

[[noreturn]] void typeMismatch()
{
    throw KovError(err::TypeMismatch, "Typen unverträglich");
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads "&H..." (hexadecimal) or "&O..." (octal) at text[i]; advances i. Returns false
// when there is no such prefix. As in the language, a hexadecimal literal that fits
// 16 bits is a 16-bit value (so &HFFFF is -1), otherwise a 32-bit one.
bool readRadix(std::string_view text, size_t& i, double& value, bool& any)
{
    if (i + 1 >= text.size() || text[i] != '&')
        return false;
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
    const int base = kind == 'H' ? 16 : kind == 'O' ? 8 : 0;
    if (base == 0)
        return false;
    i += 2;
    uint64_t v = 0;
    int digits = 0;
    for (; i < text.size(); ++i) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
        int d = -1;
        if (isDigit(c))
            d = c - '0';
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0 || d >= base)
            break;
        v = v * base + d;
        if (v > 0xFFFFFFFFull)
            overflow();
        ++digits;
    }
    any = digits > 0;
    if (v <= 0xFFFF)
        value = static_cast<int16_t>(static_cast<uint16_t>(v));
    else
        value = static_cast<int32_t>(static_cast<uint32_t>(v));
    return true;
}

// Parses a plain decimal number of the form [sign] digits [sep digits] [E|D [sign] digits]
// in text[i...]; advances i past what it read. Returns false when no digit was read.
bool readDecimal(std::string_view text, size_t& i, char sep, double& value)
{
    std::string buf;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        buf += text[i++];
    int digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        buf += text[i++];
        ++digits;
    }
    if (i < text.size() && text[i] == sep) {
        buf += '.';
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            buf += text[i++];
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        size_t j = i + 1;
        std::string exp = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            exp += text[j++];
        int expDigits = 0;
        while (j < text.size() && isDigit(text[j])) {
            exp += text[j++];
            ++expDigits;
        }
        if (expDigits > 0) {
            buf += exp;
            i = j;
        }
    }
    value = std::strtod(buf.c_str(), nullptr);
    if (std::isinf(value))
        overflow();
    return true;
}

} // namespace

// ---- Decimal separator ----------------------------------------------------------

int decimalChar()
{
    return program().get<NumTextState>().decimalChar;
}

void setDecimalChar(int code)
{
    program().get<NumTextState>().decimalChar = code;
}

int systemDecimalChar()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? '.' : point.at(0).unicode();
}

// ---- Rounding -------------------------------------------------------------------

double RoundEven(double x)
{
    return std::nearbyint(x); // the default rounding mode sends halves to even
}

double Round(double x, int digits)
{
    if (!std::isfinite(x))
        return x;
    if (digits < 0)
        digits = 0;
    if (digits > 15)
        digits = 15;
    const double scale = std::pow(10.0, digits);
    const double y = x * scale;
    if (std::fabs(y) >= 4503599627370496.0) // 2^52: no fraction left to round
        return x;
    // Decide the half on the 15-digit decimal text, so that 2.675 (stored a hair
    // below) still counts as a half, as the language's decimal rounding sees it.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", y);
    const double snapped = std::strtod(buf, nullptr);
    return std::nearbyint(snapped) / scale;
}

double Int(double x)
{
    return std::floor(x);
}

double Fix(double x)
{
    return std::trunc(x);
}

int16_t CInt(double x)
{
    const double r = std::nearbyint(x);
    if (!(r >= -32768.0 && r <= 32767.0))
        overflow();
    return static_cast<int16_t>(r);
}

int32_t CLng(double x)
{
    const double r = std::nearbyint(x);
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        overflow();
    return static_cast<int32_t>(r);
}

uint8_t CByte(double x)
{
    const double r = std::nearbyint(x);
    if (!(r >= 0.0 && r <= 255.0))
        overflow();
    return static_cast<uint8_t>(r);
}

float CSng(double x)
{
    if (std::isnan(x))
        overflow();
    const float f = static_cast<float>(x);
    if (std::isinf(f))
        overflow();
    return f;
}

// ---- Conversions from text ---------------------------------------------------------

double CDbl(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    double value = 0;
    bool any = false;
    if (readRadix(text, i, value, any)) {
        if (!any)
            typeMismatch();
    } else if (!readDecimal(text, i, static_cast<char>(decimalChar()), value)) {
        typeMismatch();
    }
    while (i < text.size() && isBlank(text[i]))
        ++i;
    if (i != text.size())
        typeMismatch();
    return value;
}

float CSng(std::string_view text)
{
    return CSng(CDbl(text));
}

int16_t CInt(std::string_view text)
{
    return CInt(CDbl(text));
}

int32_t CLng(std::string_view text)
{
    return CLng(CDbl(text));
}

bool IsNumeric(std::string_view text)
{
    try {
        CDbl(text);
        return true;
    } catch (const KovError& e) {
        return e.number() == err::Overflow; // a number, only too large
    }
}

double NumberOrZero(std::string_view text)
{
    try {
        return CDbl(text);
    } catch (const KovError&) {
        return 0;
    }
}

double Val(std::string_view text)
{
    // Blanks, tabs and line feeds are skipped everywhere, as Val does ("1 2" is 12).
    std::string packed;
    packed.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            packed += c;
    size_t i = 0;
    double value = 0;
    bool any = false;
    if (readRadix(packed, i, value, any))
        return value;
    if (readDecimal(packed, i, '.', value))
        return value;
    return 0;
}

// ---- Text of numbers -------------------------------------------------------------------

namespace detail {

Decimal decimalOf(double v, int significant)
{
    Decimal d;
    if (v == 0 || !std::isfinite(v))
        return d;
    d.negative = v < 0;
    // The exactly rounded digits as printf's "%.*e" writes them, without
    // printf's cost: readings are formatted several times a second.
    char buf[48];
    const auto written = std::to_chars(buf, buf + sizeof buf - 1, std::fabs(v), std::chars_format::scientific,
                                       std::max(significant - 1, 0));
    *written.ptr = '\0';
    // buf: d.ddddde[+-]xx
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (isDigit(*p))
            d.digits += *p;
    d.exponent = std::atoi(p + 1);
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits == "0")
        d.digits.clear();
    return d;
}

Decimal decimalOf(int64_t v)
{
    Decimal d;
    if (v == 0)
        return d;
    d.negative = v < 0;
    const uint64_t mag = d.negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    d.digits = std::to_string(mag);
    d.exponent = static_cast<int>(d.digits.size()) - 1;
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

} // namespace detail

namespace {

// The general number text: plain within [1E-4, 10^plainLimitExp), else scientific.
std::string generalText(double v, int significant, int plainLimitExp, char sep)
{
    if (std::isnan(v))
        return std::string("-1") + sep + "#IND";
    if (std::isinf(v))
        return std::string(v < 0 ? "-1" : "1") + sep + "#INF";
    const detail::Decimal d = detail::decimalOf(v, significant);
    if (d.digits.empty())
        return "0";
    std::string out = d.negative ? "-" : "";
    const int e = d.exponent;
    if (e >= -4 && e < plainLimitExp) {
        if (e < 0) {
            out += '0';
            out += sep;
            out.append(static_cast<size_t>(-e - 1), '0');
            out += d.digits;
        } else {
            const size_t intDigits = static_cast<size_t>(e) + 1;
            if (d.digits.size() <= intDigits) {
                out += d.digits;
                out.append(intDigits - d.digits.size(), '0');
            } else {
                out += d.digits.substr(0, intDigits);
                out += sep;
                out += d.digits.substr(intDigits);
            }
        }
        return out;
    }
    out += d.digits[0];
    if (d.digits.size() > 1) {
        out += sep;
        out += d.digits.substr(1);
    }
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%c%02d", e < 0 ? '-' : '+', std::abs(e));
    return out + exp;
}

std::string withLeadingBlank(std::string s)
{
    // Str: a blank in place of the sign of a value that is not negative, and no
    // zero before the decimal point (" .5", "-.5").
    const bool negative = !s.empty() && s[0] == '-';
    std::string body = negative ? s.substr(1) : s;
    if (body.size() > 1 && body[0] == '0' && body[1] == '.')
        body.erase(0, 1);
    return (negative ? "-" : " ") + body;
}

} // namespace

std::string CStrSingle(float v)
{
    return generalText(v, 7, 7, static_cast<char>(decimalChar()));
}

std::string CStrDouble(double v)
{
    return generalText(v, 15, 15, static_cast<char>(decimalChar()));
}

std::string CStrSingleDot(float v)
{
    return generalText(v, 7, 7, '.');
}

std::string CStrDoubleDot(double v)
{
    return generalText(v, 15, 15, '.');
}

std::string CStr(int64_t v)
{
    return std::to_string(v);
}

std::string StrSingle(float v)
{
    return withLeadingBlank(CStrSingleDot(v));
}

std::string StrDouble(double v)
{
    return withLeadingBlank(CStrDoubleDot(v));
}

std::string Str(int64_t v)
{
    return v < 0 ? std::to_string(v) : " " + std::to_string(v);
}

} // namespace kov
