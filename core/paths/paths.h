#pragma once
// Splitting paths and making sure a directory exists. Paths use "/".
#include <string>

namespace kov {

// The text before the last "/" (without it), or the whole text when it holds none.
std::string GetPathOf(const std::string& path);
// The text after the last "/", or the whole text when it holds none.
std::string GetFileOf(const std::string& path);

// Whether the directory can be entered. When it can, the program's directory
// becomes the current directory; otherwise the current directory stays.
bool DirExists(const std::string& directory);

// Makes sure a directory exists, creating every missing level, outermost
// first. With ask, the user confirms first (No gives false). A name without
// any "/" is taken inside the program's directory, and the caller's text
// becomes that full path. A directory it cannot create, or a chain of more
// than 255 levels, is reported by message and gives false; nothing else
// reaches the caller.
bool CheckMakeDir(std::string& directory, bool ask);

} // namespace kov
