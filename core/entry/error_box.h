#pragma once
// The module error box: the one place its text is built.
#include <string>

namespace kov {

// The error box text: extra + CR CR (when extra is not empty), "Fehler im Modul: "
// + procedure, CR CR, description, CR CR, the request to report it.
std::string moduleErrorText(const std::string& procedure, const std::string& description,
                            const std::string& extra = {});
// Shows it in an OK box; errors inside the box are ignored.
void ShowModuleError(const std::string& procedure, const std::string& description,
                     const std::string& extra = {});

} // namespace kov
