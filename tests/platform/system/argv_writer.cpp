// Writes its arguments after the first, each ended by a NUL byte, to the file
// named by the first; written beside it and renamed, so a reader never sees half.
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string target = argv[1];
    const std::string temp = target + ".part";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return 1;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        std::fwrite(a.data(), 1, a.size(), f);
        std::fputc('\0', f);
    }
    std::fclose(f);
    return std::rename(temp.c_str(), target.c_str()) == 0 ? 0 : 1;
}
