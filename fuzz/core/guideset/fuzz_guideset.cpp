// The guide-settings reader on any file. It ends with the fields filled, or
// with the program's error (the damaged fields then hold their defaults); the
// settings file stays the file of every other access; every field is a finite
// number; and the file as it is afterwards (missing keys written back) reads
// to the same fields again without being written again.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <unistd.h>

#include "core/guideset/guide_setting.h"
#include "core/ini/ini_access.h"
#include "core/settings/settings.h"
#include "platform/error.h"
#include "platform/program.h"
#include "platform/services.h"

namespace {

struct Setup {
    Setup()
    {
        // Every write-back syncs the file to disk; in memory that costs nothing.
        const char* tmp = std::getenv("TMPDIR");
        const std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : tmp && *tmp ? tmp : "/tmp";
        std::string pattern = base + "/kov_fuzz_guideset_XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        dir = pattern;
        kov::services().programDir = dir;
        settingsFile = dir + "/Kovex_setting.ini";
        kov::IniFile() = settingsFile;
        guideFile = kov::guideSettingsFile();
    }
    ~Setup()
    {
        std::remove(guideFile.c_str());
        ::rmdir(dir.c_str());
    }
    kov::ScopedProgram program; // built once: every input reads into the same record
    std::string dir, settingsFile, guideFile;
};

Setup& setup()
{
    static Setup s;
    return s;
}

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The fields read, and the error number (0 for none).
auto readFields()
{
    int32_t error = 0;
    try {
        kov::setAktGuideSetting();
    } catch (const kov::KovError& e) {
        error = e.number();
    }
    const kov::Settings& s = kov::settings();
    return std::make_tuple(error, s.SettingName, s.Backlash, s.GuideKorrFaktor, s.GuidePixPerSecN,
                           s.GuidePixPerSecO, s.GuidePixPerSecS, s.GuidePixPerSecW, s.GuideTime,
                           s.LeitBrennweite, s.LeitRohrType, s.MirrorArt, s.PauseAfterMove);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup& setup = ::setup();
    {
        std::ofstream out(setup.guideFile, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const auto first = readFields();
    if (kov::IniFile() != setup.settingsFile)
        std::abort();
    const kov::Settings& s = kov::settings();
    for (const double v : {double{s.GuideKorrFaktor}, double{s.GuidePixPerSecN}, double{s.GuidePixPerSecO},
                           double{s.GuidePixPerSecS}, double{s.GuidePixPerSecW}, s.LeitBrennweite})
        if (!std::isfinite(v))
            std::abort();
    const std::string written = fileBytes(setup.guideFile);
    if (readFields() != first || fileBytes(setup.guideFile) != written)
        std::abort();
    return 0;
}
