#pragma once
// The module error box: the one place its text is built.
#include <exception>
#include <string>

#include "platform/error.h"

namespace kov {

// The error box text: extra + CR CR (when extra is not empty), "Fehler im Modul: "
// + procedure, CR CR, description, CR CR, the request to report it.
std::string moduleErrorText(const std::string& procedure, const std::string& description,
                            const std::string& extra = {});
// Shows it in an OK box; errors inside the box are ignored.
void ShowModuleError(const std::string& procedure, const std::string& description,
                     const std::string& extra = {});

// An error a procedure deliberately goes on after: the user sees nothing, the
// trace (in trace mode) gets the line procedure + ": " + description.
void traceIgnoredError(const std::string& procedure, const std::string& description);

// Runs a step whose expected errors (KovError) the procedure goes on after:
// they are traced; anything unexpected is shown in the module error box.
// Either way the caller continues. True when the step ran through.
template <class F> bool resumeAfterError(const std::string& procedure, F&& step)
{
    try {
        step();
        return true;
    } catch (const KovError& e) {
        traceIgnoredError(procedure, e.description());
    } catch (const std::exception& e) {
        ShowModuleError(procedure, e.what());
    }
    return false;
}

} // namespace kov
