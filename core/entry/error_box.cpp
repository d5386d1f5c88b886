/*
 * Reports unexpected errors in a message box and falls back to the trace file when the box itself
 * throws. traceIgnoredError writes to the trace at once and shows nothing.
 */
#include "core/entry/error_box.h"

#include "core/entry/trace.h"
#include "platform/services.h"

namespace kov {

std::string moduleErrorText(const std::string& procedure, const std::string& description,
                            const std::string& extra)
{
    std::string text;
    // The extra text leads, set off by a blank line; when empty it leaves no gap.
    if (!extra.empty())
        text = extra + "\r\r";
    text += "Fehler im Modul: " + procedure + "\r\r";
    text += description + "\r\r";
    text += "Melden Sie diesen Fehler an den Hersteller, damit er gegebenenfalls behoben wird";
    return text;
}

void ShowModuleError(const std::string& procedure, const std::string& description, const std::string& extra)
{
    // The text is built inside the try, so a failure there is traced as well.
    try {
        ui().msgBox({moduleErrorText(procedure, description, extra), {}, MsgButtons::Ok, MsgIcon::None, 1});
    } catch (const std::exception& e) {
        // The error box is the last resort; nothing may escape it, but what
        // stopped it reaches the trace.
        writeTraceFile("ShowModuleError: " + procedure + ": " + description + " / " + e.what());
    }
}

void traceIgnoredError(const std::string& procedure, const std::string& description)
{
    writeTraceFile(procedure + ": " + description);
}

} // namespace kov
