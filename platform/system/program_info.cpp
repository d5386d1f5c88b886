/*
 * Works out the program's folder and title and reads the machine's memory figures. The folder
 * comes from an environment variable or the /proc/self/exe link, the title from the last path part
 * of the first argument. readMemoryStatus collects the text of /proc/meminfo and leaves its
 * meaning to parseMemInfo, which touches no file and can be given any text.
 */
#include "platform/system/program_info.h"

#include <QCoreApplication>
#include <QStringList>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace kov {

std::string executableDir(const char* overrideVariable)
{
    std::string dir;
    if (const char* set = overrideVariable ? std::getenv(overrideVariable) : nullptr; set && *set) {
        dir = set;
    } else {
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        // Without a readable link the current folder stands in, so the result then depends on
        // where the program was started.
        dir = ec ? std::filesystem::current_path().string() : exe.parent_path().string();
    }
    // Stopping at one character keeps the root folder "/" from becoming empty; "/opt/k//" becomes
    // "/opt/k".
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

std::string findProgramDir()
{
    return executableDir("KOVALO_HOME");
}

std::string programTitleFor(std::string_view argv0)
{
    const auto slash = argv0.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? argv0 : argv0.substr(slash + 1);
    return name == "kvguide" ? "KvGuide" : "Kovex";
}

std::string findProgramTitle()
{
    if (QCoreApplication::instance()) {
        const QStringList args = QCoreApplication::arguments();
        if (!args.isEmpty())
            return programTitleFor(args.front().toStdString());
    }
    return "Kovex";
}

std::optional<MemoryStatus> parseMemInfo(const std::string& text)
{
    // Read once a second by the main window's memory panel: the few keys are
    // picked out of the text as it stands, and the rest is not looked at once
    // they are found (they come first).
    uint64_t totalKb = 0, availKb = 0, freeKb = 0;
    bool haveTotal = false, haveAvail = false;
    const std::string_view all(text);
    // MemFree does not end the search because it only stands in for MemAvailable. When that key is
    // absent the whole text is read, so MemFree is found wherever it is.
    for (size_t at = 0; at < all.size() && !(haveTotal && haveAvail);) {
        size_t end = all.find('\n', at);
        if (end == std::string_view::npos)
            end = all.size();
        const std::string_view line = all.substr(at, end - at);
        at = end + 1;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view key = line.substr(0, colon);
        const size_t digits = line.find_first_not_of(" \t", colon + 1);
        if (digits == std::string_view::npos)
            continue;
        uint64_t value = 0;
        const char* first = line.data() + digits;
        // Parsing stops at the first character that is no digit, which leaves out the " kB" behind
        // the number. A pointer that has not moved means there was no number, and the line is
        // skipped.
        if (std::from_chars(first, line.data() + line.size(), value).ptr == first)
            continue;
        if (key == "MemTotal") {
            totalKb = value;
            haveTotal = true;
        } else if (key == "MemAvailable") {
            availKb = value;
            haveAvail = true;
        } else if (key == "MemFree") {
            freeKb = value;
        }
    }
    if (!haveTotal)
        return std::nullopt;
    MemoryStatus m;
    m.totalPhys = totalKb * 1024;
    m.availPhys = (haveAvail ? availKb : freeKb) * 1024;
    // The values are unsigned: without this cap the subtraction below could wrap round to a huge
    // number.
    if (m.availPhys > m.totalPhys)
        m.availPhys = m.totalPhys;
    // With 8000 kB in all and 2000 kB available the load is 75. A total of zero gives 0 instead of
    // a division by zero.
    m.memoryLoad = m.totalPhys ? static_cast<int>((m.totalPhys - m.availPhys) * 100 / m.totalPhys) : 0;
    return m;
}

MemoryStatus readMemoryStatus()
{
    std::string text;
    const int fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        char buffer[4096];
        // Reads until the end of the file, and again after a signal interrupts a read; such a read
        // has n = -1 and must not reach append.
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR);)
            if (n > 0)
                text.append(buffer, static_cast<size_t>(n));
        ::close(fd);
    }
    return parseMemInfo(text).value_or(MemoryStatus{});
}

} // namespace kov
