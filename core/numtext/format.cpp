// Format(value, pattern): the number and date/time patterns.
#include <cctype>
#include <cmath>
#include <vector>

#include "core/numtext/numtext.h"
#include "core/numtext/numtext_detail.h"

namespace kov {

namespace {

// One piece of a number pattern after parsing.
struct Token {
    // Zero and Hash are written out alike in formatDecimal; they differ only in how parseSection
    // counts them into intZeros and fracMin.
    enum Kind { Literal, Zero, Hash, Point } kind;
    char ch = 0; // the literal character
};

// A parsed pattern section. The counts are gathered before any digit is written because rounding
// needs fracMax and padding needs intZeros. "#,##0.0#" gives grouping, intZeros 1, fracMax 2 and
// fracMin 1.
struct Section {
    std::vector<Token> tokens;
    bool grouping = false; // "," between integer placeholders
    int intZeros = 0;      // integer placeholders from the first "0" on
    int fracMax = 0;       // placeholders after the point
    int fracMin = 0;       // up to the last "0" after the point
    bool hasPlaceholder = false;
};

// Splits the pattern at ";" (outside quotes and escapes) into up to three sections.
std::vector<std::string_view> splitSections(std::string_view pattern)
{
    // The pieces are views into the pattern and still hold their quotes and backslashes, which
    // parseSection interprets.
    std::vector<std::string_view> out;
    size_t start = 0;
    bool quoted = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // Inside quotes a backslash is ordinary text, so it cannot hide the closing quote.
        if (c == '"')
            quoted = !quoted;
        else if (c == '\\' && !quoted)
            ++i;
        else if (c == ';' && !quoted) {
            out.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    }
    // Pushed even when empty, so there is at least one section and formatDecimal can take
    // sections[0] unchecked. "0;" yields an empty second section, which formatDecimal treats as
    // absent.
    out.push_back(pattern.substr(start));
    return out;
}

// Turns one section into tokens and counts in a single pass. A second "." falls through to the
// last branch and becomes literal text, so it is not replaced by the decimal separator.
Section parseSection(std::string_view s)
{
    Section sec;
    bool afterPoint = false;
    bool seenIntZero = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        // An unclosed quote takes the rest of the section as text.
        if (c == '"') {
            for (++i; i < s.size() && s[i] != '"'; ++i)
                sec.tokens.push_back({Token::Literal, s[i]});
        } else if (c == '\\') {
            if (i + 1 < s.size())
                sec.tokens.push_back({Token::Literal, s[++i]});
        } else if (c == '0' || c == '#') {
            sec.hasPlaceholder = true;
            sec.tokens.push_back({c == '0' ? Token::Zero : Token::Hash});
            if (afterPoint) {
                ++sec.fracMax;
                // A "0" also makes the "#" places before it mandatory: "0.0#0" gives fracMin 3.
                if (c == '0')
                    sec.fracMin = sec.fracMax;
            } else if (c == '0' || seenIntZero) {
                // After the first "0" a "#" counts as well: "#0##" needs at least three integer
                // digits.
                seenIntZero = true;
                ++sec.intZeros;
            }
        } else if (c == '.' && !afterPoint) {
            afterPoint = true;
            sec.tokens.push_back({Token::Point});
        } else if (c == ',' && !afterPoint) {
            // A thousands separator only between placeholders; elsewhere it is text.
            const bool before = !sec.tokens.empty() && sec.tokens.back().kind != Token::Literal;
            const bool after = i + 1 < s.size() && (s[i + 1] == '0' || s[i + 1] == '#');
            // A grouping comma leaves no token; it only sets the flag, and formatDecimal places
            // the separators.
            if (before && after)
                sec.grouping = true;
            else
                sec.tokens.push_back({Token::Literal, c});
        } else {
            sec.tokens.push_back({Token::Literal, c});
        }
    }
    return sec;
}

// Rounds |d| to `decimals` places, halves away from zero, and splits it into the
// integer digits (no leading zeros, "" for 0) and exactly `decimals` fraction digits.
void splitRounded(const detail::Decimal& d, int decimals, std::string& intPart, std::string& fracPart)
{
    // Digits of 10^exponent ... 10^-decimals.
    const int first = d.exponent; // power of the first digit
    std::string all;              // digits from the power max(first,0) down to -decimals
    // Starting at power 0 or higher gives `all` at least one integer digit, so it holds decimals +
    // 1 characters or more and the split below cannot underflow. 0.05 (digits "5", exponent -2) at
    // one decimal gives "00", rounded up to "01".
    const int top = std::max(first, 0);
    for (int p = top; p >= -decimals; --p) {
        const int idx = first - p;
        all +=
            (idx >= 0 && idx < static_cast<int>(d.digits.size())) ? d.digits[static_cast<size_t>(idx)] : '0';
    }
    const int nextIdx = first + decimals + 1; // the first digit that is dropped
    // Looking at one dropped digit is enough, since the digits are already decimal: 2.675 arrives
    // as "2675" and becomes 2.68 at two places. A negative index means the dropped digit is a
    // leading zero, as for 0.004 at one place, so nothing is rounded up.
    const bool roundUp = !d.digits.empty() && nextIdx >= 0 && nextIdx < static_cast<int>(d.digits.size()) &&
                         d.digits[static_cast<size_t>(nextIdx)] >= '5';
    if (roundUp) {
        int i = static_cast<int>(all.size()) - 1;
        for (; i >= 0; --i) {
            if (all[static_cast<size_t>(i)] == '9') {
                all[static_cast<size_t>(i)] = '0';
            } else {
                ++all[static_cast<size_t>(i)];
                break;
            }
        }
        // The carry ran through every digit: 9.96 at one place goes from "99" to "00" and then
        // "100", which splits into "10" and "0".
        if (i < 0)
            all.insert(all.begin(), '1');
    }
    const size_t intLen = all.size() - static_cast<size_t>(decimals);
    intPart = all.substr(0, intLen);
    fracPart = all.substr(intLen);
    const size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? "" : intPart.substr(nz);
}

// Sets a separator wherever a multiple of three digits remains. Padding zeros count too: 5 with
// "0,000" becomes "0005" and then "0,005" with a comma as separator.
std::string group(const std::string& digits, char sep)
{
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += sep;
        out += digits[i];
    }
    return out;
}

// Picks the section, rounds to its places, then walks its tokens. isZero describes the value
// before rounding, so a small value that rounds to 0 still uses the first section.
std::string formatDecimal(detail::Decimal d, std::string_view pattern, char point, bool isZero)
{
    const auto sections = splitSections(pattern);
    std::string_view chosen = sections[0];
    bool writeSign = d.negative;
    if (d.negative && sections.size() >= 2 && !sections[1].empty()) {
        chosen = sections[1];
        // The negative section supplies its own sign: -5 with "0;(0)" gives "(5)".
        writeSign = false;
    } else if (isZero && sections.size() >= 3 && !sections[2].empty()) {
        chosen = sections[2];
    }
    const Section sec = parseSection(chosen);
    // A section of text alone replaces the number entirely, sign included.
    if (!sec.hasPlaceholder) {
        std::string out;
        for (const Token& t : sec.tokens)
            out += t.kind == Token::Point ? point : t.ch;
        return out;
    }
    std::string intDigits, fracDigits;
    splitRounded(d, sec.fracMax, intDigits, fracDigits);
    // Trailing zeros go only down to the mandatory places: 1.5 with "0.0#" is rounded to "50" and
    // trimmed to "5".
    while (static_cast<int>(fracDigits.size()) > sec.fracMin && fracDigits.back() == '0')
        fracDigits.pop_back();
    if (static_cast<int>(intDigits.size()) < sec.intZeros)
        intDigits.insert(0, static_cast<size_t>(sec.intZeros) - intDigits.size(), '0');
    const char groupSep = point == ',' ? '.' : ',';

    // Counts "#" as well as "0", since both take a place in the right alignment.
    int intPlaceholders = 0;
    for (const Token& t : sec.tokens) {
        if (t.kind == Token::Point)
            break;
        if (t.kind != Token::Literal)
            ++intPlaceholders;
    }
    std::string out = writeSign ? "-" : "";
    // Integer digits are right-aligned to the integer placeholders; digits beyond
    // them go out at the first one. With grouping all of them go out there.
    const std::string intText = sec.grouping ? group(intDigits, groupSep) : intDigits;
    int placeholderIndex = 0;
    size_t fracIndex = 0;
    bool afterPoint = false;
    const int len = static_cast<int>(intDigits.size());
    for (const Token& t : sec.tokens) {
        switch (t.kind) {
        case Token::Literal:
            out += t.ch;
            break;
        case Token::Point:
            afterPoint = true;
            // Written even when no fraction digits remain: 2 with "0.##" gives "2" followed by the
            // separator.
            out += point;
            break;
        case Token::Zero:
        case Token::Hash:
            if (afterPoint) {
                if (fracIndex < fracDigits.size())
                    out += fracDigits[fracIndex++];
            } else if (sec.grouping) {
                if (placeholderIndex++ == 0)
                    out += intText;
            } else {
                const int pos = intPlaceholders - 1 - placeholderIndex; // power of ten of this place
                // 12345 with "00-00" has one digit too many; the first placeholder writes "1" and
                // its own "2", giving "123-45".
                if (placeholderIndex == 0 && len > intPlaceholders)
                    out += intDigits.substr(0, static_cast<size_t>(len - intPlaceholders));
                // Places left of the number write nothing. Only a "#" before the first "0" can get
                // here, because the padding gave the others a digit.
                if (pos < len)
                    out += intDigits[static_cast<size_t>(len - 1 - pos)];
                ++placeholderIndex;
            }
            break;
        }
    }
    return out;
}

std::string twoDigits(int v)
{
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

} // namespace

std::string Format(double value, std::string_view pattern)
{
    if (pattern.empty())
        return CStrDouble(value);
    return formatDecimal(detail::decimalOf(value, 15), pattern, static_cast<char>(decimalChar()), value == 0);
}

// Seven significant digits hide the noise of widening to double: 0.1f counts as 0.1, not
// 0.100000001490116.
std::string Format(float value, std::string_view pattern)
{
    if (pattern.empty())
        return CStrSingle(value);
    return formatDecimal(detail::decimalOf(value, 7), pattern, static_cast<char>(decimalChar()), value == 0);
}

// Independent of the user's separator: the point is "." and grouping uses ",".
std::string FormatDot(float value, std::string_view pattern)
{
    if (pattern.empty())
        return CStrSingleDot(value);
    return formatDecimal(detail::decimalOf(value, 7), pattern, '.', value == 0);
}

// The digits come from the integer itself, so values too large for a double to hold exactly keep
// every digit.
std::string Format(int64_t value, std::string_view pattern)
{
    if (pattern.empty())
        return CStr(value);
    return formatDecimal(detail::decimalOf(value), pattern, static_cast<char>(decimalChar()), value == 0);
}

std::string FormatDot(double value, std::string_view pattern)
{
    if (pattern.empty())
        return CStrDoubleDot(value);
    return formatDecimal(detail::decimalOf(value, 15), pattern, '.', value == 0);
}

std::string Format(const WallTime& t, std::string_view pattern)
{
    std::string out;
    // Separators leave this flag alone, so the "mm" in "hh:mm" is minutes; the other letters clear
    // it, so in "hh:mm dd.mm" the last "mm" is the month.
    bool afterHour = false; // an "m" right after an hour means minutes
    size_t i = 0;
    auto run = [&](char letter) {
        size_t n = 0;
        while (i + n < pattern.size() && std::tolower(static_cast<unsigned char>(pattern[i + n])) == letter)
            ++n;
        return n;
    };
    while (i < pattern.size()) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i])));
        size_t n = 0;
        switch (c) {
        case 'y':
            n = run('y');
            // One or two letters give the year within the century, 2005 as "05"; three or more
            // give it in full.
            out += n >= 3 ? std::to_string(t.year) : twoDigits(t.year % 100);
            afterHour = false;
            break;
        case 'd':
            n = run('d');
            out += n >= 2 ? twoDigits(t.day) : std::to_string(t.day);
            afterHour = false;
            break;
        case 'h':
            n = run('h');
            out += n >= 2 ? twoDigits(t.hour) : std::to_string(t.hour);
            afterHour = true;
            break;
        case 'n':
        case 'm': {
            n = run(c);
            const bool minutes = c == 'n' || afterHour;
            const int v = minutes ? t.minute : t.month;
            out += n >= 2 ? twoDigits(v) : std::to_string(v);
            afterHour = false;
            break;
        }
        case 's':
            n = run('s');
            out += n >= 2 ? twoDigits(t.second) : std::to_string(t.second);
            afterHour = false;
            break;
        case '\\':
            if (i + 1 < pattern.size())
                out += pattern[i + 1];
            n = 2;
            break;
        case '"': {
            size_t j = i + 1;
            while (j < pattern.size() && pattern[j] != '"')
                out += pattern[j++];
            // Covers both quotes. Without a closing quote i ends one past the pattern, which the
            // loop condition handles, as it does after a trailing backslash.
            n = j - i + 1;
            break;
        }
        default:
            // Taken from the pattern, not from c, to keep the letter's case.
            out += pattern[i];
            n = 1;
        }
        i += n;
    }
    return out;
}

} // namespace kov
