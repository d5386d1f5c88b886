#pragma once
// Starting another program. The program and its arguments are passed as a
// vector straight to the new process, never through a shell, so no text in a
// path can change the command.
#include <string>
#include <vector>

namespace kov {

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts the program detached; false when it could not be started.
    virtual bool start(const std::string& program, const std::vector<std::string>& arguments) = 0;
};

// The program that opens a text file for the user: $KOVALO_EDITOR when set
// (one program path, no arguments), else "xdg-open".
std::string textEditorProgram();
// Opens the file in the text editor through processLauncher(); false when it could not be started.
bool openInTextEditor(const std::string& path);

} // namespace kov
