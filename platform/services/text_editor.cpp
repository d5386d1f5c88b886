/*
 * Opens a path in the program named by KOVALO_EDITOR, or through xdg-open when that is unset or
 * empty.
 */
#include <cstdlib>

#include "platform/process_launcher.h"
#include "platform/services.h"

namespace kov {

std::string textEditorProgram()
{
    const char* editor = std::getenv("KOVALO_EDITOR");
    if (editor && *editor)
        return editor;
    return "xdg-open";
}

bool openInTextEditor(const std::string& path)
{
    return processLauncher().start(textEditorProgram(), {path});
}

} // namespace kov
