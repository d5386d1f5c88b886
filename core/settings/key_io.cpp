// Reading one key into its field and writing it back.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <type_traits>

#include "core/ini/ini_access.h"
#include "core/numtext/numtext.h"
#include "core/settings/key_table.h"
#include "core/settings/settings_paths.h"
#include "platform/error.h"
#include "platform/services.h"

namespace kov {

namespace {

// Each number passes through a double, which holds every 32-bit integer and every single exactly.
// The range comes from readAs, not from T, so a table entry must pair its field with a reading
// that fits: Byte into a float field works, while Int32 into an int16_t field could put the last
// cast out of range.
template <class T> void assignNumber(T& target, const SettingKey& key, const std::string& text)
{
    double v = 0;
    switch (key.readAs) {
    case ReadAs::Byte:
        v = CByte(CDbl(text));
        break;
    case ReadAs::Int16:
        v = CInt(text);
        break;
    case ReadAs::Int32:
        v = CLng(text);
        break;
    case ReadAs::Single:
        v = CSng(text);
        break;
    case ReadAs::Double:
        v = CDbl(text);
        break;
    case ReadAs::RoundedInt:
        v = CLng(CDbl(text));
        break;
    default:
        throw KovError(err::TypeMismatch, "Typen unverträglich");
    }
    if (key.rule == Rule::AtMostOne && v > 1)
        v = 1;
    // A 0 in the file would turn into -1, so it stays 0; "3" becomes 2, and keyText adds the 1
    // again on saving.
    if (key.rule == Rule::FromOne)
        v = v < 1 ? 0 : v - 1;
    target = static_cast<T>(v);
}

void assign(bool& target, const SettingKey& key, const std::string& text)
{
    // IsNumeric goes first so that a text such as "yes" switches off instead of reaching CDbl. The
    // other switches compare text alone, so "00" and an empty text count as on.
    if (key.readAs == ReadAs::SwitchOne)
        target = IsNumeric(text) && CDbl(text) == 1.0;
    else
        target = text != "0";
}

void assign(std::string& target, const SettingKey& key, const std::string& text)
{
    if (key.rule == Rule::Directory)
        target = DirWithSlash(text);
    else if (key.rule == Rule::ColTableBW && (text == "B" || text == "W"))
        target = "S";
    else
        target = text;
}

void assign(DarkSet& target, const SettingKey&, const std::string& text)
{
    // Fills seven members of the row; SubDir and Bemerkung have keys of their own.
    parseDarkSet(text, target);
}

// Serves the number types: for bool, std::string and DarkSet the plain overloads above win over
// this template.
template <class T> void assign(T& target, const SettingKey& key, const std::string& text)
{
    assignNumber(target, key, text);
}

// A whole-number field of a multi-series row: digits, a minus only in front.
std::string_view checkedDigits(std::string_view field)
{
    // "-5" passes, while "", "-", "+5" and "5.0" fail as a type mismatch.
    const size_t first = !field.empty() && field.front() == '-' ? 1 : 0;
    if (field.size() == first)
        throw KovError(err::TypeMismatch, "Typen unverträglich");
    for (size_t i = first; i < field.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(field[i])))
            throw KovError(err::TypeMismatch, "Typen unverträglich");
    return field;
}

template <class T> std::string shortestReal(T v, std::string dotText)
{
    // The given text is kept only if it is read to its end and yields v again. For the float
    // 16777216 a text "1.677722E+07" would read as 16777220, so "16777216" would be built below
    // instead.
    T back{};
    auto r = std::from_chars(dotText.data(), dotText.data() + dotText.size(), back);
    if (r.ec == std::errc() && r.ptr == dotText.data() + dotText.size() && back == v)
        return dotText;
    char buf[64];
    auto out = std::to_chars(buf, buf + sizeof buf, v);
    std::string text(buf, out.ptr);
    for (char& c : text)
        if (c == 'e')
            c = 'E';
    return text;
}

} // namespace

std::string realText(float v)
{
    // The comparison has to run in single precision: widened to double, 0.1f would need
    // "0.10000000149011612".
    return shortestReal(v, CStrSingleDot(v));
}

std::string realText(double v)
{
    return shortestReal(v, CStrDoubleDot(v));
}

// Fields are taken between the ";" rather than at fixed columns, so a row
// whose numbers outgrew their columns (a time of 10000 s) still reads back.
void parseDarkSet(std::string_view text, DarkSet& row)
{
    std::string_view f[7];
    size_t pos = 0;
    for (int i = 0; i < 7; ++i) {
        // After a last field without ";" pos stands one past the end, so only a field still wanted
        // then fails. Text behind the seventh field is ignored.
        if (pos > text.size())
            throw KovError(err::TypeMismatch, "Typen unverträglich");
        const size_t end = std::min(text.find(';', pos), text.size());
        f[i] = text.substr(pos, end - pos);
        pos = end + 1;
    }
    auto whole = [](std::string_view field) { return std::string(checkedDigits(field)); };
    auto onOff = [&](std::string_view field) { return CDbl(whole(field)) == 1.0; };
    // Works on a copy, so a field that fails leaves the caller's row unchanged; the copy also
    // carries SubDir and Bemerkung over.
    DarkSet r = row;
    r.Aktiv = onOff(f[0]);
    r.Zeit = CInt(whole(f[1]));
    r.Anz = CInt(whole(f[2]));
    r.Temp = CByte(CDbl(whole(f[3])));
    r.Binning = CByte(CDbl(whole(f[4])));
    r.Ask = onOff(f[5]);
    r.Dark = onOff(f[6]);
    row = std::move(r);
}

std::string darkSetText(const DarkSet& row)
{
    return std::string(row.Aktiv ? "1" : "0") + ";" + Format(int64_t{row.Zeit}, "0000") + ";" +
           Format(int64_t{row.Anz}, "0000") + ";" + Format(int64_t{row.Temp}, "00") + ";" +
           std::to_string(row.Binning) + ";" + (row.Ask ? "1" : "0") + ";" + (row.Dark ? "1" : "0") + ";";
}

void loadKey(const SettingKey& key)
{
    // The program's directory is known only at run time, so it replaces the table's default here.
    const std::string defaultValue =
        key.rule == Rule::Directory ? programDir() : std::string(key.defaultValue);
    const std::string text =
        ReadIni(key.section, key.key, defaultValue, true, key.zeroDefault, {}, key.decimal);
    std::visit([&](auto ref) { assign(ref(), key, text); }, key.field);
}

std::string keyText(const SettingKey& key)
{
    return std::visit(
        [&key](auto ref) -> std::string {
            const auto& v = ref();
            using T = std::decay_t<decltype(v)>;
            // AtMostOne and ColTableBW act on reading alone, so such fields are written as they
            // stand. FromOne is undone below: position 2 gives "3".
            if constexpr (std::is_same_v<T, bool>)
                return v ? "1" : "0";
            else if constexpr (std::is_same_v<T, std::string>)
                return v;
            else if constexpr (std::is_same_v<T, DarkSet>)
                return darkSetText(v);
            else if constexpr (std::is_floating_point_v<T>)
                return realText(v);
            else if (key.rule == Rule::FromOne)
                return std::to_string(int64_t{v} + 1);
            else
                return std::to_string(v);
        },
        key.field);
}

} // namespace kov
