/*
 * Converts correction files and their lines between stored text and the text fields an editor
 * works on. readPixKorrFile and splitPixKorrText separate the header from the other lines;
 * limitsOfHeader turns that header into the coordinate limits that SetInputFields and
 * bestKorrPixels take. A line passes through commandOfLine and SplitKorrLine into ten fields, and
 * BuildKorrLine turns fields back into a line, which relies on checkKorrLine having accepted them.
 * The functions share no changing state, so the caller holds fields and limits between calls.
 */
#include "frame/pixkorr/pixkorr_edit.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

#include "core/numtext/numtext.h"
#include "frame/filebytes/file_bytes.h"
#include "platform/ini/text_encoding.h"

namespace kov {
namespace {

std::string trimmed(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return std::string(s);
}

bool filled(const std::string& field)
{
    return !trimmed(field).empty();
}

// A field's value; the fields hold digits (and perhaps blanks) only.
int64_t valueOf(const std::string& field)
{
    // The cap comes before the cast because converting a double too large for int64_t is
    // undefined; it also leaves room for the v + 1 of the neighbour search.
    const double v = Val(field);
    return v > 1e9 ? int64_t(1e9) : static_cast<int64_t>(v);
}

std::string text(int64_t v)
{
    return CStr(v);
}

// A header part that reads as a number from 0 to 32767, less one; else 0.
int16_t highestOf(std::string_view part)
{
    const std::string t = trimmed(part);
    if (!IsNumeric(t))
        return 0;
    const double v = CDbl(t);
    if (v < 0 || v > 32767)
        return 0;
    // A size becomes its last index: "768" gives 767. "0" gives -1, which usable() refuses just as
    // it refuses 0.
    return static_cast<int16_t>(CInt(v) - 1);
}

// SetInputFields reads these texts as well as showing them: a capital X gives a field the column
// limit, its absence the row limit. Rewording a label can therefore change its range.
constexpr const char* kPointLabels[kKorrFields] = {"Pixel-X",
                                                   "Pixel-Y",
                                                   "1.Korrekturpixel(X)",
                                                   "1.Korrekturpixel(Y)",
                                                   "2.Korrekturpixel(X) (optional)",
                                                   "2.Korrekturpixel(Y) (optional)",
                                                   "3.Korrekturpixel(X) (optional)",
                                                   "3.Korrekturpixel(Y) (optional)",
                                                   "4.Korrekturpixel(X) (optional)",
                                                   "4.Korrekturpixel(Y) (optional)"};
// The empty entries mark fields that are not offered; the five filled ones must agree with
// usedFields.
constexpr const char* kRowLabels[kKorrFields] = {"Zeilenummer (Y)",
                                                 "von Spalte (X)",
                                                 "bis Spalte (X)",
                                                 "1. Korrekturspalte(Y)",
                                                 "2. Korrekturspalte(Y)",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 ""};
constexpr const char* kColumnLabels[kKorrFields] = {"Spaltennummer (X)",
                                                    "von Zeile (Y)",
                                                    "bis Zeile (Y)",
                                                    "1. Korrekturzeile(X)",
                                                    "2. Korrekturzeile(X)",
                                                    "",
                                                    "",
                                                    "",
                                                    "",
                                                    ""};

int usedFields(KorrCommand command)
{
    return command == KorrCommand::Point ? kKorrFields : 5;
}

// "L" and "C": the whole row (column) and the two neighbours of line v, highest being
// the last row (column) and across the last column (row) the range runs over.
void fillLine(KorrFields& f, int64_t v, int highest, int across)
{
    f[1] = "0";
    f[2] = text(across);
    // An inner line takes the lines on both sides: row 10 gives 11 and 9. At an edge the one inner
    // neighbour is used twice: with highest 511, row 511 or beyond gives 510 and 510, row 0 gives
    // 1 and 1. This needs highest to be at least 1, which bestKorrPixels ensures through usable().
    int64_t n1 = v + 1, n2 = v - 1;
    if (v >= highest)
        n1 = n2 = highest - 1;
    else if (v <= 0)
        n1 = n2 = 1;
    f[3] = text(n1);
    f[4] = text(n2);
}

} // namespace

// ---- the file ----------------------------------------------------------------------

std::string pixKorrHeader(int width, int height)
{
    return "H;" + CStr(width) + ";" + CStr(height);
}

PixKorrFileText splitPixKorrText(std::string_view bytes)
{
    const std::string utf8 = toUtf8(bytes);
    std::vector<std::string> all;
    std::string line;
    bool open = false; // a line has begun that no line end has closed yet
    for (size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c == '\r' || c == '\n') {
            all.push_back(std::move(line));
            // A moved-from string has an unspecified value, so it is cleared before the next line
            // is collected.
            line.clear();
            open = false;
            // Takes CR LF as one line end; otherwise the LF would add an empty line after each
            // such line.
            if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')
                ++i;
        } else {
            line.push_back(c);
            open = true;
        }
    }
    if (open)
        all.push_back(std::move(line));
    PixKorrFileText out;
    // An empty text yields no line at all, so begin() + 1 is formed only when there is a first
    // line; otherwise the result stays empty.
    if (!all.empty()) {
        out.firstLine = std::move(all.front());
        out.lines.assign(std::make_move_iterator(all.begin() + 1), std::make_move_iterator(all.end()));
    }
    return out;
}

std::optional<PixKorrFileText> readPixKorrFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    // An empty file sets the fail state of bytes, yet str() still returns the empty text, so the
    // result is an empty PixKorrFileText and not nullopt.
    bytes << in.rdbuf(); // what a failing read delivered stays
    return splitPixKorrText(bytes.str());
}

void WritePixKorrFile(const std::string& path, const std::string& header,
                      const std::vector<std::string>& lines)
{
    std::string text = header + "\r\n";
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    const std::string_view pieces[] = {text};
    replaceFile(path, pieces);
}

// ---- one line -------------------------------------------------------------------

char commandLetter(KorrCommand command)
{
    switch (command) {
    case KorrCommand::Column:
        return 'C';
    case KorrCommand::Row:
        return 'L';
    default:
        return 'P';
    }
}

KorrCommand commandOfLine(std::string_view line)
{
    if (!line.empty() && line.front() == 'C')
        return KorrCommand::Column;
    if (!line.empty() && line.front() == 'L')
        return KorrCommand::Row;
    // An empty line or one starting with "H" also ends up here.
    return KorrCommand::Point;
}

KorrFields SplitKorrLine(std::string_view line)
{
    KorrFields f;
    size_t field = 0;
    for (size_t i = 2; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ';') {
            // Stops at the tenth semicolon, before field could index past the array. A short line
            // such as "P;10;20;11;20" leaves the last six fields empty.
            if (++field == f.size())
                break;
        } else if (c >= '0' && c <= '9') {
            f[field].push_back(c);
        }
    }
    return f;
}

std::string BuildKorrLine(KorrCommand command, const KorrFields& fields)
{
    std::string line(1, commandLetter(command));
    // Values left in fields six to ten are ignored for "L" and "C". For "P" an empty pair closes
    // up: 10, 20, 10, 21, two empty fields, 10, 19 gives "P;10;20;10;21;10;19". This keeps x and y
    // together only if pairs are filled or empty as a whole, which checkKorrLine demands.
    for (int i = 0; i < usedFields(command); ++i) {
        const std::string t = trimmed(fields[static_cast<size_t>(i)]);
        if (!t.empty())
            line += ";" + t;
    }
    return line;
}

PictureLimits limitsOfHeader(std::string_view header)
{
    PictureLimits l;
    const std::string_view rest = header.size() > 2 ? header.substr(2) : std::string_view();
    const size_t semi = rest.find(';');
    // Without a semicolon semi is npos, so the first part takes the whole rest and the second
    // stays empty.
    const std::string_view first = rest.substr(0, semi);
    const std::string_view second =
        semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
    l.maxRow = highestOf(second);
    l.maxColumn = highestOf(first);
    return l;
}

// With limits 767 and 511 a row's first field reads "Zeilenummer (Y)[0 - 511]" and its second "von
// Spalte (X)[0 - 767]". Fields without a label keep their defaults and so are not offered.
std::array<KorrField, kKorrFields> SetInputFields(KorrCommand command, const PictureLimits& limits)
{
    const char* const* labels = command == KorrCommand::Row      ? kRowLabels
                                : command == KorrCommand::Column ? kColumnLabels
                                                                 : kPointLabels;
    std::array<KorrField, kKorrFields> out;
    for (size_t i = 0; i < out.size(); ++i) {
        const std::string label = labels[i];
        if (label.empty())
            continue;
        // Only an upper-case X marks a column: the x of "Korrekturpixel" does not count.
        out[i].maxValue = label.find('X') != std::string::npos ? limits.maxColumn : limits.maxRow;
        out[i].label = label + "[0 - " + CStr(out[i].maxValue) + "]";
    }
    return out;
}

AutoFill bestKorrPixels(KorrCommand command, const KorrFields& fields, const PictureLimits& limits)
{
    AutoFill r{fields, {}};
    KorrFields& f = r.fields;
    if (command == KorrCommand::Point) {
        if (!filled(f[0]) || !filled(f[1])) {
            r.message = "Um die besten Korrekturpixel zu ermitteln, muss Pixel-X und Pixel-Y angegeben sein!";
            return r;
        }
        const int64_t x = valueOf(f[0]), y = valueOf(f[1]);
        // The order is below, right, above, left. Pixel (0,0) keeps (0,1) and (1,0); the other two
        // pairs are emptied, which also removes old entries.
        const int64_t n[4][2] = {{x, y + 1}, {x + 1, y}, {x, y - 1}, {x - 1, y}};
        std::vector<size_t> kept; // neighbour pairs inside the picture
        for (size_t k = 0; k < 4; ++k) {
            const bool inside =
                n[k][0] >= 0 && n[k][0] <= limits.maxColumn && n[k][1] >= 0 && n[k][1] <= limits.maxRow;
            f[2 + 2 * k] = inside ? text(n[k][0]) : "";
            f[3 + 2 * k] = inside ? text(n[k][1]) : "";
            if (inside)
                kept.push_back(k);
        }
        // The first pair is required: on the last row its neighbour below the
        // picture gives way to the next one inside.
        if (f[2].empty() && !kept.empty()) {
            // On a last row 511, pixel (10,511) loses (10,512), so (11,511) moves into the first
            // pair and its own fields are emptied. k is at least 1 here, so source and target
            // differ. If no neighbour lies inside, the pairs stay empty and checkKorrLine refuses
            // the line.
            const size_t k = kept.front();
            f[2] = std::exchange(f[2 + 2 * k], std::string());
            f[3] = std::exchange(f[3 + 2 * k], std::string());
        }
        return r;
    }
    const bool row = command == KorrCommand::Row;
    if (!filled(f[0])) {
        r.message =
            row ? "Um die besten Korrekturpixel zu ermitteln, muss die Zeilenummer (Y) angegeben sein!"
                : "Um die besten Korrekturpixel zu ermitteln, muss die Spaltennummer (X) angegeben sein!";
        return r;
    }
    if (!limits.usable())
        return r; // no picture to work in: the window only offers cancelling
    // A row is bounded by maxRow and runs across the columns; for a column the two limits change
    // places.
    if (row)
        fillLine(f, valueOf(f[0]), limits.maxRow, limits.maxColumn);
    else
        fillLine(f, valueOf(f[0]), limits.maxColumn, limits.maxRow);
    return r;
}

std::string checkKorrLine(KorrCommand command, const KorrFields& f)
{
    if (command == KorrCommand::Point) {
        for (size_t i = 0; i < 4; ++i)
            if (!filled(f[i]))
                return "Bei diesem Korrekturart müssen die  mindestens die erste 4 Werte angegeben werden!";
        // Compares the two halves of a pair, so both filled or both empty passes.
        for (size_t i = 4; i < 10; i += 2)
            if (filled(f[i]) != filled(f[i + 1]))
                return "In den optionalen Feldern müssen pro Pixel immer X und Y  angegeben werden";
        return {};
    }
    for (size_t i = 0; i < 5; ++i)
        if (!filled(f[i]))
            return "Bei diesem Korrekturart müssen alle Werte angegeben werden!";
    // Stricter than the file reader: AddPixKorrLine accepts a range of one pixel and swaps
    // reversed ends, while here "to" must be larger than "from".
    if (valueOf(f[2]) <= valueOf(f[1]))
        return "der Wert 'bis' darf nicht kleiner/gleich sein als von!";
    return {};
}

} // namespace kov
