// Every ReadIni opens and parses the whole file (no cache, so a value written
// by anyone is read back at once). This shows what a settings load costs: a
// file of 400 keys in 12 sections, every key read once.
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/ini/ini_access.h"
#include "core/numtext/numtext.h"
#include "platform/program.h"

namespace {

std::string makeSettings()
{
    std::string text;
    for (int s = 0; s < 12; ++s) {
        text += "[Section" + std::to_string(s) + "]\r\n";
        for (int k = 0; k < 34; ++k)
            text += "Key" + std::to_string(k) + "=" + std::to_string(s * 1000 + k) + ".5\r\n";
    }
    return text;
}

void BM_LoadAllKeys(benchmark::State& state)
{
    kov::ScopedProgram program;
    const std::string file =
        (std::filesystem::temp_directory_path() / ("kov_ini_bench_" + std::to_string(::getpid()) + ".ini"))
            .string();
    std::ofstream(file, std::ios::binary) << makeSettings();
    kov::IniFile() = file;
    for (auto _ : state) {
        double sum = 0;
        for (int s = 0; s < 12; ++s)
            for (int k = 0; k < 34; ++k)
                sum += kov::CDbl(kov::ReadIni("Section" + std::to_string(s), "Key" + std::to_string(k), "0",
                                              true, false, {}, true));
        benchmark::DoNotOptimize(sum);
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_LoadAllKeys)->Unit(benchmark::kMillisecond);

void BM_CStrSingle(benchmark::State& state)
{
    kov::ScopedProgram program;
    float v = 0.1f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kov::CStrSingle(v));
        v += 1.25f;
    }
}
BENCHMARK(BM_CStrSingle);

} // namespace
