// A whole settings load as the program's start does it (LoadSettings: every
// key of the tables, the camera tables, the header template), on a complete
// settings file that also holds one long line of notes, so the file is about
// 1 KB (no long line: the complete file as a first start leaves it), 1 MB and
// 50 MB. The time of a load should grow with the file's size, not with its
// size times the number of keys. The long line is read as the program reads
// it: a key of a section the program does not know.
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "core/ini/ini_access.h"
#include "frame/settingsfile/load_settings.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"

namespace {

namespace fs = std::filesystem;

class BenchFolder {
public:
    BenchFolder() : path_(fs::temp_directory_path() / ("kov_settings_bench_" + std::to_string(::getpid())))
    {
        fs::create_directories(path_);
    }
    ~BenchFolder()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

const BenchFolder& folder()
{
    static const BenchFolder f;
    return f;
}

// The settings file of the size asked for, made once per size.
std::string settingsFile(size_t bytes)
{
    static std::map<size_t, std::string> made;
    if (const auto it = made.find(bytes); it != made.end())
        return it->second;
    const std::string file = (folder().path() / ("Kovex_setting_" + std::to_string(bytes) + ".ini")).string();
    {
        // A first start leaves the complete file.
        kov::ScopedProgram program;
        kov::ScopedServices services;
        services.setProgramDir(folder().path().string());
        kov::IniFile() = file;
        if (!kov::LoadSettings())
            throw std::runtime_error("the first start failed");
    }
    const size_t complete = fs::file_size(file);
    if (bytes > complete + 64) {
        std::ofstream out(file, std::ios::binary | std::ios::app);
        const std::string head = "[Notizen]\nText=";
        out << head << std::string(bytes - complete - head.size() - 1, 'n') << '\n';
    }
    made[bytes] = file;
    return file;
}

void BM_SettingsLoad(benchmark::State& state)
{
    const std::string file = settingsFile(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        kov::ScopedProgram program;
        kov::ScopedServices services;
        services.setProgramDir(folder().path().string());
        kov::IniFile() = file;
        if (!kov::LoadSettings()) {
            state.SkipWithError("the load failed");
            break;
        }
    }
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(file));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(file)));
}
BENCHMARK(BM_SettingsLoad)->Arg(1 << 10)->Arg(1 << 20)->Arg(50 << 20)->Unit(benchmark::kMillisecond);

} // namespace
