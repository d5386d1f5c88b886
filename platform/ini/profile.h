#pragma once
// INI files with the semantics of the Windows private-profile functions:
// - sections "[name]" and keys "key=value"; names match without regard to case
//   (the first matching section and key win);
// - blanks around keys and values are dropped, and a value in matching quotes
//   ('...' or "...") loses them;
// - lines starting with ";" are comments; lines before the first section, lines
//   without "=" and everything else not asked for stay as they are;
// - a write changes or adds one line (creating the section, or the file, as
//   needed) and leaves every other line, comment, blank line and their order alone.
// Files are read as UTF-8, or as Windows-1252 when the bytes are not valid UTF-8,
// and written as UTF-8 through a temporary file renamed over the old one, so a
// failed write never loses the old file.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kov {

// The text of one INI file as lines.
class ProfileDocument {
public:
    ProfileDocument() = default;
    // Never fails: any bytes make a document (damaged lines are kept as text).
    static ProfileDocument parse(std::string_view bytes);

    // The value of the key, nullopt when the section or the key is missing.
    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    // Sets the key; returns false for names or values that would break the line
    // structure (a line break anywhere, "]" in a section name, "=" in a key, an
    // empty key or a key starting with "[" or ";").
    bool set(std::string_view section, std::string_view key, std::string_view value);
    // Removes the key / the section with its lines; false when there was none.
    bool erase(std::string_view section, std::string_view key);
    bool eraseSection(std::string_view section);

    std::vector<std::string> sectionNames() const;
    std::vector<std::string> keyNames(std::string_view section) const;

    // The file's bytes (UTF-8, with the line ending the file used).
    std::string text() const;

private:
    struct Line {
        std::string text;
    };
    std::vector<Line> lines_;
    std::string eol_ = "\n";
    bool bom_ = false;
    bool finalEol_ = true;

    // Index of the section's header line, or npos.
    size_t findSection(std::string_view section) const;
    // Index of the key's line inside the section starting after header, or npos.
    size_t findKey(size_t header, std::string_view key) const;
    size_t sectionEnd(size_t header) const;
};

// Reads one key of an INI file: nullopt when the file, the section or the key is
// missing. The value is cut to maxChars characters (the callers' 1024-character
// buffer holds 1023 and the terminator).
inline constexpr size_t kProfileValueMax = 1023;
std::optional<std::string> readProfileString(const std::string& file, std::string_view section,
                                             std::string_view key, size_t maxChars = kProfileValueMax);
// Writes one key, creating the file and the section as needed (not missing
// folders). False when the file cannot be read or written or the names are invalid.
bool writeProfileString(const std::string& file, std::string_view section, std::string_view key,
                        std::string_view value);

// The whole file as a document: an empty one when the file is missing, nullopt
// when it exists but cannot be read.
std::optional<ProfileDocument> readProfileDocument(const std::string& file);

// Replaces the whole file by the document (through a temporary file, so a
// failed write leaves the old file as it was). False when it cannot be written.
bool writeProfileDocument(const std::string& file, const ProfileDocument& document);

// Section and key names compare without regard to case.
bool profileNamesEqual(std::string_view a, std::string_view b);

} // namespace kov
