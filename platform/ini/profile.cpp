/*
 * Treats an INI file as a plain list of text lines and finds sections and keys by scanning those
 * lines anew on each request, so lines that are not understood survive an edit. A read goes from
 * readWhole through parse to a lookup; a write adds set, text and replaceFile, with the whole file
 * rebuilt in memory before the old one is touched. No index or cached position is kept, so
 * inserting or removing lines leaves nothing else to update. Line endings are not stored per line:
 * text() joins the lines with the one ending that parse chose.
 */
#include "platform/ini/profile.h"

#include <QString>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/atomic_file.h"
#include "platform/ini/text_encoding.h"

namespace kov {

namespace {

constexpr size_t npos = std::string::npos;

// Strips spaces and tabs only. A CR or LF at the edge stays, which lets set() still see and refuse
// it. The result is a view into the argument.
std::string_view trim(std::string_view s)
{
    const size_t b = s.find_first_not_of(" \t");
    if (b == npos)
        return {};
    const size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// The section name of a header line "[name]" (blanks allowed around), or nullopt.
std::optional<std::string_view> headerName(std::string_view line)
{
    const std::string_view t = trim(line);
    if (t.empty() || t.front() != '[')
        return std::nullopt;
    // The first "]" ends the name and the rest of the line is ignored: "[ Main ] x" gives "Main".
    const size_t close = t.find(']');
    if (close == npos)
        return trim(t.substr(1)); // an unclosed header still opens a section
    return trim(t.substr(1, close - 1));
}

// Both views point into the line that was parsed, so they hold only until that line is changed or
// moved.
struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> keyLine(std::string_view line)
{
    const std::string_view t = trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '[')
        return std::nullopt;
    // The first "=" splits the line, so "path = a=b" gives the key "path" and the value "a=b".
    const size_t eq = t.find('=');
    if (eq == npos)
        return std::nullopt;
    KeyLine k{trim(t.substr(0, eq)), trim(t.substr(eq + 1))};
    // The length test keeps a value that is a single quote character, whose front and back are the
    // same byte. One pair is removed and the inside is not trimmed again, so quotes can protect
    // blanks at the edges.
    if (k.value.size() >= 2 && (k.value.front() == '"' || k.value.front() == '\'') &&
        k.value.back() == k.value.front())
        k.value = k.value.substr(1, k.value.size() - 2);
    return k;
}

bool isAscii(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

bool hasLineBreak(std::string_view s)
{
    return s.find_first_of("\r\n") != npos;
}

} // namespace

// Plain ASCII names are compared byte by byte without building strings. As soon as one side has
// another character, both go through Qt's Unicode comparison; no length test is made there,
// because upper and lower case of a letter can differ in UTF-8 length.
bool profileNamesEqual(std::string_view a, std::string_view b)
{
    if (isAscii(a) && isAscii(b)) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i) {
            char x = a[i], y = b[i];
            if (x >= 'A' && x <= 'Z')
                x = static_cast<char>(x - 'A' + 'a');
            if (y >= 'A' && y <= 'Z')
                y = static_cast<char>(y - 'A' + 'a');
            if (x != y)
                return false;
        }
        return true;
    }
    return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
               .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())), Qt::CaseInsensitive) ==
           0;
}

ProfileDocument ProfileDocument::parse(std::string_view bytes)
{
    ProfileDocument doc;
    // The mark has to go before the lines are split: left in place, it would stand before the "["
    // of a header on the first line and hide that section. text() puts it back.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        doc.bom_ = true;
        bytes.remove_prefix(3);
    }
    // UTF-8 text is split as it stands; only other text is converted first.
    std::string converted;
    // Points into the caller's bytes or into converted, which is declared outside the branch so
    // that it lives as long as this view.
    std::string_view text = bytes;
    if (!isValidUtf8(bytes)) {
        converted = cp1252ToUtf8(bytes);
        text = converted;
    }
    // CR LF, LF and a CR alone each end a line, also mixed in one file (files
    // edited on different systems). New lines are written with the ending the
    // file uses: CR LF when it has one, else CR when it has only CRs, else LF.
    const bool hasLf = text.find('\n') != npos;
    if (text.find("\r\n") != npos)
        doc.eol_ = "\r\n";
    else if (!hasLf && text.find('\r') != npos)
        doc.eol_ = "\r";
    // Line ends found with memchr, each byte looked at a bounded number of
    // times whatever the lengths of the lines and the mix of endings.
    const char* const stop = text.data() + text.size();
    // A miss returns stop, not to, so a CR that is not found compares as lying after any LF that
    // was found.
    const auto find = [stop](const char* from, const char* to, char c) {
        const void* at = std::memchr(from, c, static_cast<size_t>(to - from));
        return at ? static_cast<const char*>(at) : stop;
    };
    const char* p = text.data();
    const char* lf = find(p, stop, '\n'); // the first LF at or after p (stop: none)
    while (p < stop) {
        // The LF found earlier is reused until p has passed it, which spares a new search for each
        // CR before it. In "a\rb\nc" the LF at 3 serves both "a" and "b"; only then is the next
        // one looked for.
        if (lf < p)
            lf = find(p, stop, '\n');
        const char* cr = find(p, lf, '\r');
        const char* end = cr < lf ? cr : lf;
        const bool last = end == stop;
        doc.lines_.push_back({std::string(p, end)});
        // Overwritten on each pass, so the last line decides. "a\n" gives one line and true, with
        // no empty line after it; "a" gives false.
        doc.finalEol_ = !last;
        p = last ? stop : end + 1;
        // A CR directly followed by LF is one line end; without the extra step the LF would
        // produce an empty line. The test against stop covers a CR as the very last byte.
        if (!last && *end == '\r' && p < stop && *p == '\n')
            ++p;
    }
    return doc;
}

size_t ProfileDocument::findSection(std::string_view section) const
{
    for (size_t i = 0; i < lines_.size(); ++i) {
        const auto name = headerName(lines_[i].text);
        if (name && profileNamesEqual(*name, trim(section)))
            return i;
    }
    return npos;
}

// Returns the index one past the section's last line, which is the line count for the last
// section. Comments and blank lines before the next header count as part of this section.
size_t ProfileDocument::sectionEnd(size_t header) const
{
    size_t i = header + 1;
    while (i < lines_.size() && !headerName(lines_[i].text))
        ++i;
    return i;
}

// The header argument has to be an index that findSection returned, not npos.
size_t ProfileDocument::findKey(size_t header, std::string_view key) const
{
    const size_t end = sectionEnd(header);
    for (size_t i = header + 1; i < end; ++i) {
        const auto k = keyLine(lines_[i].text);
        if (k && profileNamesEqual(k->key, trim(key)))
            return i;
    }
    return npos;
}

std::optional<std::string> ProfileDocument::get(std::string_view section, std::string_view key) const
{
    const size_t header = findSection(section);
    if (header == npos)
        return std::nullopt;
    const size_t line = findKey(header, key);
    if (line == npos)
        return std::nullopt;
    // The optional can be followed without a test, since findKey stops only at lines that keyLine
    // accepts.
    return std::string(keyLine(lines_[line].text)->value);
}

bool ProfileDocument::set(std::string_view section, std::string_view key, std::string_view value)
{
    section = trim(section);
    key = trim(key);
    value = trim(value);
    // Each refused form would be read back as something else: a key "a=b" as the key "a", a key
    // starting with ";" as a comment. The emptiness tests come first because front() needs at
    // least one character.
    if (section.empty() || key.empty() || hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value) ||
        section.find(']') != npos || key.find('=') != npos || key.front() == '[' || key.front() == ';')
        return false;
    const std::string entry = std::string(key) + "=" + std::string(value);
    size_t header = findSection(section);
    if (header == npos) {
        // A new section goes to the end of the file. If the old last line had no line ending,
        // text() now gives it one, because it is no longer last.
        lines_.push_back({"[" + std::string(section) + "]"});
        lines_.push_back({entry});
        finalEol_ = true;
        return true;
    }
    const size_t line = findKey(header, key);
    if (line != npos) {
        // Keep the key's spelling in the file; only the value changes.
        const std::string_view old = lines_[line].text;
        // Only the spelling of the key is kept; blanks around it are not. With the value 7, "
        // Gain = 5" becomes "Gain=7".
        const std::string keyText(trim(old.substr(0, old.find('='))));
        lines_[line].text = keyText + "=" + std::string(value);
        return true;
    }
    // After the section's last key line (blank lines and comments that follow stay after it).
    size_t insertAt = header + 1;
    const size_t end = sectionEnd(header);
    // With the header at 0, "a=1" at 1, a blank line at 2 and a comment at 3, the new line goes in
    // at 2. A section holding only comments gets it right below the header. A line without "="
    // also counts as content here.
    for (size_t i = header + 1; i < end; ++i)
        if (!trim(lines_[i].text).empty() && trim(lines_[i].text).front() != ';')
            insertAt = i + 1;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), {entry});
    // finalEol_ describes the last line, so it changes only when the new entry has become that
    // line.
    if (insertAt == lines_.size() - 1)
        finalEol_ = true;
    return true;
}

// Removes the first match only. If the key stands twice in the section, the second one becomes the
// value that get() finds.
bool ProfileDocument::erase(std::string_view section, std::string_view key)
{
    const size_t header = findSection(section);
    if (header == npos)
        return false;
    const size_t line = findKey(header, key);
    if (line == npos)
        return false;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line));
    return true;
}

// Comments and blank lines up to the next header go too. A later section of the same name stays
// and is then the one found.
bool ProfileDocument::eraseSection(std::string_view section)
{
    const size_t header = findSection(section);
    if (header == npos)
        return false;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(sectionEnd(header)));
    return true;
}

// Names come in file order and as spelled there; a section that appears twice is listed twice.
std::vector<std::string> ProfileDocument::sectionNames() const
{
    std::vector<std::string> out;
    for (const Line& l : lines_)
        if (const auto name = headerName(l.text))
            out.emplace_back(*name);
    return out;
}

// Looks at the first matching section only. An unknown section and one without keys both give an
// empty list.
std::vector<std::string> ProfileDocument::keyNames(std::string_view section) const
{
    std::vector<std::string> out;
    const size_t header = findSection(section);
    if (header == npos)
        return out;
    const size_t end = sectionEnd(header);
    for (size_t i = header + 1; i < end; ++i)
        if (const auto k = keyLine(lines_[i].text))
            out.emplace_back(k->key);
    return out;
}

std::string ProfileDocument::text() const
{
    std::string out = bom_ ? "\xEF\xBB\xBF" : "";
    for (size_t i = 0; i < lines_.size(); ++i) {
        out += lines_[i].text;
        // Lines before the last need the separator in any case; only the ending after the last one
        // depends on finalEol_. A document without lines yields no line ending at all.
        if (i + 1 < lines_.size() || finalEol_)
            out += eol_;
    }
    return out;
}

// ---- Files ------------------------------------------------------------------------

namespace {

// Missing is kept apart from Failed because a writer may start a new file in the first case, but
// must not replace contents it could not read in the second.
enum class ReadResult { Ok, Missing, Failed };

// A file's bytes, read without first clearing the memory they go into.
struct FileBytes {
    std::unique_ptr<char[]> data;
    size_t size = 0;
    std::string_view view() const { return {data.get(), size}; }
};

ReadResult readWhole(const std::string& file, FileBytes& bytes)
{
    FILE* f = std::fopen(file.c_str(), "rb");
    // errno is read straight after fopen, before another call can change it. A missing folder also
    // reports ENOENT and so counts as Missing.
    if (!f)
        return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    // Read straight into memory of the file's size and one byte more, so the
    // first read already meets the end; a file that grows meanwhile is read
    // on to its end.
    struct stat st {};
    // For a file of 100 bytes the capacity is 101: the first fread gets 100, meets the end and the
    // loop stops. With no usable size it starts at 1 and grows to 65538.
    size_t capacity =
        (::fstat(::fileno(f), &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0) + 1;
    bytes.data.reset(new char[capacity]);
    bytes.size = 0;
    for (;;) {
        // Growing first ensures that fread is never asked for 0 bytes; it would return 0, which
        // the loop takes for the end.
        if (bytes.size == capacity) {
            capacity = capacity * 2 + 65536;
            std::unique_ptr<char[]> more(new char[capacity]);
            std::memcpy(more.get(), bytes.data.get(), bytes.size);
            bytes.data = std::move(more);
        }
        const size_t n = std::fread(bytes.data.get() + bytes.size, 1, capacity - bytes.size, f);
        bytes.size += n;
        if (n == 0 || std::feof(f))
            break;
    }
    // Has to be asked before fclose. The loop also ends when a read fails, and only this tells
    // such a cut-off result from a complete one.
    const bool bad = std::ferror(f) != 0;
    std::fclose(f);
    return bad ? ReadResult::Failed : ReadResult::Ok;
}

// The new contents replace the file through a temporary file renamed over
// it, flushed to disk together with its folder (platform/files).
bool replaceFile(const std::string& file, const std::string& bytes)
{
    const std::string_view pieces[] = {bytes};
    return replaceFileContents(file, pieces);
}

} // namespace

std::optional<std::string> readProfileString(const std::string& file, std::string_view section,
                                             std::string_view key, size_t maxChars)
{
    FileBytes bytes;
    if (file.empty() || readWhole(file, bytes) != ReadResult::Ok)
        return std::nullopt;
    auto value = ProfileDocument::parse(bytes.view()).get(section, key);
    // The limit counts characters, not bytes, so a character of several bytes is not cut in half.
    if (value)
        *value = std::string(utf8Prefix(*value, maxChars));
    return value;
}

// Reads, edits and replaces the whole file for one key. For a missing file, section "s", key "k"
// and value "v" produce "[s]", "k=v" and a final LF.
bool writeProfileString(const std::string& file, std::string_view section, std::string_view key,
                        std::string_view value)
{
    if (file.empty())
        return false;
    FileBytes bytes;
    const ReadResult r = readWhole(file, bytes);
    if (r == ReadResult::Failed)
        return false;
    ProfileDocument doc = r == ReadResult::Ok ? ProfileDocument::parse(bytes.view()) : ProfileDocument();
    // A refused name or value ends here, before anything is written, so the file stays as it was.
    if (!doc.set(section, key, value))
        return false;
    return replaceFile(file, doc.text());
}

std::optional<ProfileDocument> readProfileDocument(const std::string& file)
{
    FileBytes bytes;
    // An empty file name counts as a failure, not as a missing file, so the caller gets nullopt
    // and not an empty document.
    const ReadResult r = file.empty() ? ReadResult::Failed : readWhole(file, bytes);
    if (r == ReadResult::Failed)
        return std::nullopt;
    return r == ReadResult::Ok ? ProfileDocument::parse(bytes.view()) : ProfileDocument();
}

bool writeProfileDocument(const std::string& file, const ProfileDocument& document)
{
    return !file.empty() && replaceFile(file, document.text());
}

} // namespace kov
