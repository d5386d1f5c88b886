#include "core/settings/settings_paths.h"

#include <algorithm>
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

std::string DirWithSlash(const std::string& directory)
{
    std::error_code ec;
    if (directory.empty() || !std::filesystem::is_directory(directory, ec) || ec)
        return programDir() + "/";
    return directory.back() == '/' ? directory : directory + "/";
}

std::vector<std::string> dialogFilters(const std::string& vbFilter)
{
    std::vector<std::string> out;
    std::vector<std::string> parts(1);
    for (char c : vbFilter) {
        if (c == '|')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string name = parts[i];
        if (const auto p = name.find(" ("); p != std::string::npos)
            name = name.substr(0, p);
        std::string pats = parts[i + 1];
        std::replace(pats.begin(), pats.end(), ';', ' ');
        out.push_back(name + " (" + pats + ")");
    }
    return out;
}

} // namespace kov
