#pragma once
// Where the program lives and what it is called, worked out from the
// environment and the command line (services.h caches them).
#include <optional>
#include <string>
#include <string_view>

#include "platform/services.h"

namespace kov {

// KOVALO_HOME when set and not empty, else the folder of the executable; no trailing "/".
std::string findProgramDir();
// The folder of the running executable, or the value of the environment
// variable named (when given, set and not empty); no trailing "/".
std::string executableDir(const char* overrideVariable = nullptr);
// "KvGuide" when the program was started through a link named kvguide (argv[0]), else "Kovex".
std::string programTitleFor(std::string_view argv0);
// The title of the running program (from the Qt application's first argument when there is one).
std::string findProgramTitle();
// Parses the text of /proc/meminfo; nullopt when MemTotal is missing.
std::optional<MemoryStatus> parseMemInfo(const std::string& text);
// Reads /proc/meminfo; all zero when it cannot be read.
MemoryStatus readMemoryStatus();

} // namespace kov
