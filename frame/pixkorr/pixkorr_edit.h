#pragma once
// The rules of the two pixel-correction editors, apart from their windows:
// the correction file as the list editor shows and writes it, and one
// correction line as the line editor splits, labels, fills in, checks and
// builds it. The line editor works on ten text fields, the values of a line in
// file order: "P" x, y and up to four neighbour pairs; "L" row, from column,
// to column and two neighbour rows; "C" column, from row, to row and two
// neighbour columns.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kov {

// ---- the file as the list editor shows it ---------------------------------------

// The header line of a binning: "H;" + width + ";" + height.
std::string pixKorrHeader(int width, int height);

struct PixKorrFileText {
    std::string firstLine;          // the header line as it stands in the file
    std::vector<std::string> lines; // every further line, empty ones included
};

// A file's text as lines (CR LF, LF or CR end a line; a line end at the end of
// the text adds no empty line). Bytes that are not UTF-8 are read as Windows-1252.
PixKorrFileText splitPixKorrText(std::string_view text);

// The file as far as it can be read; nullopt when it cannot be opened.
std::optional<PixKorrFileText> readPixKorrFile(const std::string& path);

// Replaces the file with the header and the lines, each ended by CR LF, through
// a temporary file: when it cannot be written the old file stays as it was and
// KovError 75 says why.
void WritePixKorrFile(const std::string& path, const std::string& header,
                      const std::vector<std::string>& lines);

// ---- one line as the line editor edits it ----------------------------------------

inline constexpr int kKorrFields = 10;
using KorrFields = std::array<std::string, kKorrFields>;

// The kinds in the order of the editor's list: 0 "P", 1 "C", 2 "L".
enum class KorrCommand { Point = 0, Column = 1, Row = 2 };

char commandLetter(KorrCommand command);
// "C" and "L" by the line's first letter, anything else "P".
KorrCommand commandOfLine(std::string_view line);

// The fields of a line: from its third character on, each ";" moves on to the
// next field (the rest after the tenth is ignored); digits are kept, every
// other character dropped.
KorrFields SplitKorrLine(std::string_view line);

// The command letter, then ";" + each field that is not empty, ten fields for
// "P" and five for "L" and "C" (empty fields are left out, later values move up).
std::string BuildKorrLine(KorrCommand command, const KorrFields& fields);

// The highest column and row of the binning a header line names ("H;768;512"
// gives 767 and 511); 0 for a part that is not a number from 0 to 32767.
struct PictureLimits {
    int16_t maxColumn = 0;
    int16_t maxRow = 0;
    // A picture of at least 2 x 2 pixels: the line editor can work on it.
    bool usable() const noexcept { return maxColumn > 0 && maxRow > 0; }
};
PictureLimits limitsOfHeader(std::string_view header);

// One input field as the line editor offers it: its label with the range
// appended ("Pixel-X[0 - 767]") and the largest value; not offered when the
// label is empty.
struct KorrField {
    std::string label;
    int maxValue = 0;
    bool offered() const noexcept { return !label.empty(); }
};
std::array<KorrField, kKorrFields> SetInputFields(KorrCommand command, const PictureLimits& limits);

// "Best Korrpixels": the fields with the neighbours filled in. A neighbour that
// would lie outside the picture is never written. message is set (and the
// fields unchanged) when the pixel, row or column to start from is missing.
struct AutoFill {
    KorrFields fields;
    std::string message;
};
AutoFill bestKorrPixels(KorrCommand command, const KorrFields& fields, const PictureLimits& limits);

// OK's checks: the message that refuses the line, or empty when it may be taken.
std::string checkKorrLine(KorrCommand command, const KorrFields& fields);

} // namespace kov
