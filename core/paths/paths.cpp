/*
 * Splits paths at the last slash and tests or creates directories. CheckMakeDir tries DirExists
 * first, collects the levels with GetPathOf, creates them and lets a second DirExists decide the
 * result. DirExists tests by entering the directory, which changes the current directory of the
 * whole process, so relative paths used afterwards start from the program's directory.
 */
#include "core/paths/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <vector>

#include "core/entry/trace.h"
#include "platform/services.h"

namespace kov {
namespace {

constexpr std::size_t kMaxLevels = 255;

void traceIgnored(const std::string& where, const std::string& what)
{
    writeTraceFile(where + ": " + what);
}

} // namespace

std::string GetPathOf(const std::string& path)
{
    const auto pos = path.rfind('/');
    return pos == std::string::npos ? path : path.substr(0, pos);
}

std::string GetFileOf(const std::string& path)
{
    const auto pos = path.rfind('/');
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

bool DirExists(const std::string& directory)
{
    if (directory.empty() || ::chdir(directory.c_str()) != 0)
        return false;
    if (::chdir(programDir().c_str()) != 0)
        traceIgnored("DirExists", "Programmverzeichnis nicht erreichbar: " + programDir());
    return true;
}

bool CheckMakeDir(std::string& directory, bool ask)
{
    try {
        if (DirExists(directory))
            return true;
        if (ask && !ui().askYesNo("Wollen Sie das Verzeichnis \"" + directory + "\" anlegen?"))
            return false;
        // The caller's text is changed before anything is created, so it holds the full path even
        // when creation then fails.
        if (directory.find('/') == std::string::npos)
            directory = programDir() + "/" + directory;

        // The chain from the innermost level outwards, ending before the root.
        std::vector<std::string> chain;
        // "/a/b/" starts at "/a/b", then comes "/a", and then the empty text that ends the loop.
        std::string level = directory.ends_with('/') ? GetPathOf(directory) : directory;
        while (!level.empty()) {
            // GetPathOf returns a text without a slash unchanged, so this limit is also what ends
            // the loop for a relative path such as "a/b".
            if (chain.size() >= kMaxLevels) {
                ui().message("Verzeichnis '" + directory + "' ungültig");
                return false;
            }
            chain.push_back(level);
            level = GetPathOf(level);
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            // A level that exists already fails here, silently.
            ::mkdir(it->c_str(), 0777);
        }
        if (DirExists(directory))
            return true;
        ui().message("Konnte Verzeichnis \"" + directory + "\" nicht anlegen!");
        return false;
    } catch (const std::exception& e) {
        traceIgnored("CheckMakeDir", e.what());
        return false;
    }
}

} // namespace kov
