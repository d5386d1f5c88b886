#pragma once
// Shared libraries installed with the program, bound at run time by file and
// export name.
#include <string>

namespace kov {

// Opens the library: the explicit path when one is given; otherwise the file of
// that name beside the running program (not KOVALO_HOME: the libraries are
// installed with the program, the settings may live elsewhere), else by name
// on the system's library path. Null when it does not load.
void* openProgramLibrary(const std::string& explicitPath, const char* fileName);

} // namespace kov
