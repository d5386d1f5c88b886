/*
 * Keeps the list of telescope drivers in a text file and converts INDI addresses to and from
 * ProgIDs. Each query reads the file anew, and each change reads the entries, alters them in
 * memory and writes the whole file back. The built-in drivers are added only when the list is
 * queried and are not written by that. parseDriverList and driverListText are the two directions
 * of the file format.
 */
#include "platform/ascom/driver_profile.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <cstdlib>

#include "platform/ascom/ascom_error.h"
#include "platform/files/atomic_file.h"
#include "platform/ini/text_encoding.h"

namespace kov::ascom {

namespace {
std::vector<DriverEntry> builtIns()
{
    return {{kSimulatorProgId, "Teleskop-Simulator"}, {kLx200SimProgId, "LX200-Simulator"}};
}

// A tab ends the ProgID and a line end ends the entry, so an ID containing either could not be
// read back.
bool validProgId(const std::string& s)
{
    return !s.empty() && s.find_first_of("\t\r\n") == std::string::npos;
}
} // namespace

std::optional<IndiAddress> parseIndiProgId(const std::string& progId)
{
    static const std::string scheme = "indi://";
    if (progId.rfind(scheme, 0) != 0)
        return std::nullopt;
    const std::string rest = progId.substr(scheme.size());
    // The first slash ends the address, so a device name may itself contain slashes.
    const size_t slash = rest.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 >= rest.size())
        return std::nullopt;
    IndiAddress a;
    std::string hostPort = rest.substr(0, slash);
    a.device = rest.substr(slash + 1);
    const size_t colon = hostPort.rfind(':');
    if (colon != std::string::npos) {
        const std::string port = hostPort.substr(colon + 1);
        // Length and digits are checked first because std::stoi would throw on other text or on a
        // number too large.
        if (port.empty() || port.size() > 5 ||
            !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        a.port = std::stoi(port);
        if (a.port < 1 || a.port > 65535)
            return std::nullopt;
        hostPort.resize(colon);
    }
    if (hostPort.empty())
        return std::nullopt;
    a.host = hostPort;
    return a;
}

std::string makeIndiProgId(const IndiAddress& a)
{
    return "indi://" + a.host + ":" + std::to_string(a.port) + "/" + a.device;
}

DriverProfile::DriverProfile(std::string path) : path_(std::move(path)) {}

std::string DriverProfile::defaultPath()
{
    const char* home = std::getenv("KOVALO_HOME");
    // An empty KOVALO_HOME counts as not set.
    std::string dir = home && *home ? home : QCoreApplication::applicationDirPath().toStdString();
    return dir + "/telescope_drivers.txt";
}

std::vector<DriverEntry> parseDriverList(std::string_view bytes)
{
    const std::string text = toUtf8(bytes);
    std::vector<DriverEntry> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        // With CR LF the next pass starts at the LF and finds an empty line, which validProgId
        // drops.
        start = end + 1;
        const size_t tab = line.find('\t');
        // Without a tab the whole line is the ProgID and the description stays empty.
        DriverEntry e{line.substr(0, tab), tab == std::string::npos ? std::string() : line.substr(tab + 1)};
        if (validProgId(e.progId))
            out.push_back(std::move(e));
    }
    return out;
}

std::string driverListText(const std::vector<DriverEntry>& entries)
{
    std::string text;
    for (const auto& e : entries)
        text += e.progId + "\t" + e.description + "\n";
    return text;
}

std::vector<DriverEntry> DriverProfile::readFile() const
{
    QFile f(QString::fromStdString(path_));
    // A file that cannot be opened counts as an empty list, so the built-in drivers are still
    // offered.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    return parseDriverList(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

void DriverProfile::writeFile(const std::vector<DriverEntry>& entries) const
{
    const std::string text = driverListText(entries);
    const std::string_view pieces[] = {text};
    std::string reason;
    if (!replaceFileContents(path_, pieces, &reason))
        throw AscomError(code::InvalidOperation,
                         "Die Treiberliste kann nicht geschrieben werden: " + path_ + " (" + reason + ")",
                         "Profile");
}

std::vector<DriverEntry> DriverProfile::drivers() const
{
    auto all = builtIns();
    for (auto& e : readFile()) {
        // The test covers the entries already added as well, so of two file lines with one ProgID
        // the first wins, and a built-in driver wins over both.
        const bool builtIn =
            std::any_of(all.begin(), all.end(), [&](const DriverEntry& b) { return b.progId == e.progId; });
        if (!builtIn)
            all.push_back(std::move(e));
    }
    return all;
}

bool DriverProfile::IsRegistered(const std::string& progId) const
{
    const auto all = drivers();
    return std::any_of(all.begin(), all.end(), [&](const DriverEntry& e) { return e.progId == progId; });
}

void DriverProfile::Register(const std::string& progId, const std::string& description)
{
    // A tab is allowed in the description, since reading splits a line only at its first tab.
    if (!validProgId(progId) || description.find_first_of("\r\n") != std::string::npos)
        throw AscomError(code::InvalidValue, "Ungültiger Treibername", "Profile");
    // The file's entries are used rather than drivers(), which would copy the built-in ones into
    // the file.
    auto entries = readFile();
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const DriverEntry& e) { return e.progId == progId; });
    if (it != entries.end()) {
        // An unchanged entry causes no write, so repeated registration leaves the file alone.
        if (it->description == description)
            return;
        it->description = description;
    } else {
        entries.push_back({progId, description});
    }
    writeFile(entries);
}

void DriverProfile::Unregister(const std::string& progId)
{
    auto entries = readFile();
    const auto n = entries.size();
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const DriverEntry& e) { return e.progId == progId; }),
                  entries.end());
    // The file is written only if an entry was removed; a built-in driver stays in drivers()
    // whatever is removed here.
    if (entries.size() != n)
        writeFile(entries);
}

} // namespace kov::ascom
