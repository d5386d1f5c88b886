// One main for every test program: a QApplication exists for the whole run,
// so tests can build real widgets under the offscreen platform. The main also
// sets the environment every test relies on, whether it runs under CTest or
// by hand: the offscreen platform, KOV_TEST (no real program may be started),
// a private runtime folder, where the sources and build outputs are, and a
// simulated sky of the process's own that every test starts afresh.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {
void setDefault(const char* name, const std::string& value)
{
    if (!std::getenv(name))
        setenv(name, value.c_str(), 1);
}
// Every test starts with a fresh simulated sky: the record is removed, and
// the next simulator to look at it starts a new one.
class FreshSky : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { std::remove(std::getenv("KOVALO_SKY")); }
};
}  // namespace

int main(int argc, char** argv)
{
    setDefault("QT_QPA_PLATFORM", "offscreen");
    setenv("KOV_TEST", "1", 1);
    setDefault("KOV_SOURCE_DIR", KOV_SOURCE_DIR_DEFAULT);
    setDefault("KOV_BIN_DIR", KOV_BIN_DIR_DEFAULT);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        auto dir = std::filesystem::temp_directory_path() / ("kovtest-runtime-" + std::to_string(getuid()));
        std::filesystem::create_directories(dir);
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
    // Never the user's own sky: tests remove theirs.
    const std::string sky = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/kovtest-sky-" + std::to_string(getpid());
    setenv("KOVALO_SKY", sky.c_str(), 1);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kovex");
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshSky);
    const int result = RUN_ALL_TESTS();
    std::remove(std::getenv("KOVALO_SKY"));
    return result;
}
