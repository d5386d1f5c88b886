/*
 * Reads and writes the list of optics as an INI file. readOptics() is the strict way: it goes by
 * Count, raises on bad values and has defaults for missing keys written back. readOpticSections()
 * parses the raw bytes instead, ignores Count and changes nothing on disk. writeOptics() builds
 * the whole document in memory before it replaces the file. Both readers and the writer take
 * section names from opticSection(), which keeps their numbering the same.
 */
#include "telescope/optics/optics_file.h"

#include <fstream>
#include <iterator>
#include <string_view>

#include "core/ini/ini_access.h"
#include "core/numtext/numtext.h"
#include "frame/filebytes/file_bytes.h"
#include "platform/error.h"
#include "platform/ini/profile.h"
#include "platform/services.h"

namespace kov {

namespace {

constexpr const char* kOptics = "Optics";

// A value of the file ("." as decimal point) as a single.
float fileNumber(const std::string& text)
{
    // With a comma as decimalChar(), "1100.5" becomes "1100,5" on this copy before CSng() sees it.
    std::string local = text;
    for (char& c : local)
        if (c == '.')
            c = static_cast<char>(decimalChar());
    return CSng(local);
}

} // namespace

std::string opticsFile()
{
    return programDir() + "/" + programTitle() + "_optics.ini";
}

std::string opticSection(int position)
{
    return "Optic" + Format(position + 1, "00");
}

std::vector<Optic> readOptics(const std::string& file)
{
    ScopedIniFile optics(file);
    // One reading of the file; the defaults of missing keys go back in one write.
    IniSession keys;
    const uint8_t count = CByte(CDbl(ReadIni(kOptics, "Count", "1", true, false)));
    // A byte can hold 0, so that count is refused separately; past this check the list has 1 to
    // 255 entries.
    if (count == 0)
        throw KovError(err::Overflow, "Überlauf");
    std::vector<Optic> list(count);
    for (int i = 0; i < count; ++i) {
        const std::string section = opticSection(i);
        auto number = [&](const char* key, const char* defaultValue) {
            return CSng(ReadIni(section, key, defaultValue, true, false, {}, true));
        };
        Optic& o = list[static_cast<size_t>(i)];
        o.Name = ReadIni(section, "Name", "My Optic", true, false);
        o.BrennweiteEff = number("BrennweiteEff", "1100");
        o.Brennweite = number("Brennweite", "1000");
        o.Diameter = number("Diameter", "100");
    }
    keys.commitOrRaise();
    return list;
}

std::vector<Optic> readOpticSections(const std::string& file)
{
    // An unreadable file offers nothing: the default optic below.
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. A file that did
    // not open gives an empty string.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const ProfileDocument doc = ProfileDocument::parse(bytes);
    std::vector<Optic> list;
    for (int i = 0; i < kMaxOptics; ++i) {
        const std::string section = opticSection(i);
        // With only Optic01 and Optic03 in the file, just the first is returned.
        if (doc.keyNames(section).empty())
            break;
        Optic o;
        if (auto name = doc.get(section, "Name"))
            o.Name = *name;
        // target keeps the default from Optic when the key is missing, is not numeric or
        // overflows, so one bad value does not cost the rest of the optic.
        auto number = [&](const char* key, float& target) {
            const auto text = doc.get(section, key);
            if (text && IsNumeric(std::string(*text)))
                try {
                    target = fileNumber(*text);
                } catch (const KovError&) {
                    // Too large for a single: the default stays.
                }
        };
        number("BrennweiteEff", o.BrennweiteEff);
        number("Brennweite", o.Brennweite);
        number("Diameter", o.Diameter);
        list.push_back(std::move(o));
    }
    if (list.empty())
        list.emplace_back();
    return list;
}

void writeOptics(const std::string& file, const std::vector<Optic>& optics)
{
    ProfileDocument doc;
    bool ok = doc.set(kOptics, "Count", CStr(static_cast<int64_t>(optics.size())));
    for (size_t i = 0; i < optics.size() && ok; ++i) {
        const Optic& o = optics[i];
        const std::string section = opticSection(static_cast<int>(i));
        // The first set() to return false skips the rest of the chain and ends the loop through
        // ok, so the error is raised before the file is touched.
        ok = doc.set(section, "Name", o.Name) &&
             doc.set(section, "BrennweiteEff", CStrSingleDot(o.BrennweiteEff)) &&
             doc.set(section, "Brennweite", CStrSingleDot(o.Brennweite)) &&
             doc.set(section, "Diameter", CStrSingleDot(o.Diameter));
    }
    if (!ok)
        throw KovError(err::IniWriteFailed, iniWriteErrorText(file), "WriteIni");
    const std::string text = doc.text();
    const std::string_view pieces[] = {text};
    try {
        replaceFile(file, pieces);
    } catch (const KovError&) {
        throw KovError(err::IniWriteFailed, iniWriteErrorText(file), "WriteIni");
    }
}

} // namespace kov
