/*
 * Fills the shared settings with the picture file types and the file dialogs' filter texts, and
 * turns a directory into a prefix that file names can be appended to. The order of the types in
 * the filter texts must match the index functions.
 */
#include "core/settings/settings_paths.h"

#include <filesystem>
#include <system_error>

#include "core/settings/settings.h"
#include "platform/services.h"

namespace kov {

void setFileTypes()
{
    Settings& s = settings();
    s.FileExt = {"AST", "FIT", "BMP", "JPG", "TIF"};
    s.OpenFileFilter = "Alle Formate (*.ast;*.fit;*.fts;*.fits;*.bmp;*.jpg;*.tif)|"
                       "*.ast;*.fit;*.fts;*.fits;*.bmp;*.jpg;*.tif|AST-Formate (*.ast)|*.ast|"
                       "FIT-Formate (*.fit;*.fts;*.fits)|*.fit;*.fts;*.fits|Bitmap (*.bmp)|*.bmp|"
                       "JPEG (*.jpg)|*.jpg|TIFF (*.tif)|*.tif|Alle Dateien (*.*)|*.*";
    s.SaveFileFilter = "AST-Formate (*.ast)|*.ast|FIT-Formate (*.fit;*.fts;*.fits)|*.fit;*.fts;*.fits|"
                       "Bitmap (*.bmp)|*.bmp|JPEG (*.jpg)|*.jpg|TIFF (*.tif)|*.tif";
}

int seriesTypeInOpenFilter()
{
    // Type 0 is entry 1 here, because "Alle Formate" takes entry 0.
    return settings().SerienFileFormat + 1;
}

int seriesTypeInSaveFilter()
{
    return settings().SerienFileFormat;
}

std::string DirWithSlash(const std::string& directory)
{
    std::error_code ec;
    // The error_code form does not throw for an unreadable path.
    if (directory.empty() || !std::filesystem::is_directory(directory, ec) || ec)
        return programDir() + "/";
    return directory.back() == '/' ? directory : directory + "/";
}

} // namespace kov
