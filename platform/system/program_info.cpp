#include "platform/system/program_info.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace kov {

std::string executableDir(const char* overrideVariable)
{
    std::string dir;
    if (const char* set = overrideVariable ? std::getenv(overrideVariable) : nullptr; set && *set) {
        dir = set;
    } else {
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        dir = ec ? std::filesystem::current_path().string() : exe.parent_path().string();
    }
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
    std::istringstream in(text);
    std::string line;
    uint64_t totalKb = 0, availKb = 0, freeKb = 0;
    bool haveTotal = false, haveAvail = false;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        uint64_t value = 0;
        if (!(fields >> key >> value))
            continue;
        if (key == "MemTotal:") {
            totalKb = value;
            haveTotal = true;
        } else if (key == "MemAvailable:") {
            availKb = value;
            haveAvail = true;
        } else if (key == "MemFree:") {
            freeKb = value;
        }
    }
    if (!haveTotal)
        return std::nullopt;
    MemoryStatus m;
    m.totalPhys = totalKb * 1024;
    m.availPhys = (haveAvail ? availKb : freeKb) * 1024;
    if (m.availPhys > m.totalPhys)
        m.availPhys = m.totalPhys;
    m.memoryLoad = m.totalPhys ? static_cast<int>((m.totalPhys - m.availPhys) * 100 / m.totalPhys) : 0;
    return m;
}

MemoryStatus readMemoryStatus()
{
    std::ifstream in("/proc/meminfo");
    std::stringstream text;
    text << in.rdbuf();
    return parseMemInfo(text.str()).value_or(MemoryStatus{});
}

} // namespace kov
