#pragma once
// What the settings loader derives for the paths and files of the program: the
// directories with their slash, and the picture file types with the file
// dialogs' filter texts (platform/ui_port.h's dialogFilters makes them the
// dialogs' filters).
#include <string>
#include <vector>

namespace kov {

// The directory with a trailing "/" when it exists, else the program's
// directory with a trailing "/". Never fails.
std::string DirWithSlash(const std::string& directory);

// The loader's derived values: FileExt and the file dialogs' filters.
void setFileTypes();

// The entry of the series file type (SerienFileFormat) in the file dialogs'
// lists, counted from 0 as the dialogs count: the open list (OpenFileFilter)
// begins with "all picture types", the save list (SaveFileFilter) with the
// first type.
int seriesTypeInOpenFilter();
int seriesTypeInSaveFilter();

} // namespace kov
