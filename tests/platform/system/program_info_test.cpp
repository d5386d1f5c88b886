/*
 * Pins how the program learns about its surroundings: its title from the name it was started by,
 * its folder from the environment or the executable's link, and memory figures from text in the
 * /proc/meminfo format. The parser is fed fixed text, then the live reading is checked for
 * plausibility.
 */
#include "platform/system/program_info.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace kov {
namespace {

TEST(ProgramInfo, TitleFollowsTheNameTheProgramWasStartedBy)
{
    // The last path component has to match whole: "kvguide.sh" and a folder called kvguide both
    // fall back to Kovex.
    const struct {
        const char* argv0;
        const char* title;
    } cases[] = {
        {"/usr/bin/kovex", "Kovex"},
        {"kovex", "Kovex"},
        {"/home/a/bin/kvguide", "KvGuide"},
        {"kvguide", "KvGuide"},
        {"./kvguide.sh", "Kovex"},
        {"/opt/kvguide/kovex", "Kovex"},
        {"", "Kovex"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(programTitleFor(c.argv0), c.title) << c.argv0;
}

TEST(ProgramInfo, ProgramDirIsKovaloHomeElseTheExecutablesFolder)
{
    test::ScopedEnv home("KOVALO_HOME", "/srv/kovalo/");
    EXPECT_EQ(findProgramDir(), "/srv/kovalo");
    // An empty value counts as unset, so the folder of the running test executable is expected.
    setenv("KOVALO_HOME", "", 1);
    EXPECT_EQ(findProgramDir(), std::filesystem::read_symlink("/proc/self/exe").parent_path().string());
}

TEST(ProgramInfo, MemInfoParsing)
{
    const auto m = parseMemInfo("MemTotal:       16000000 kB\n"
                                "MemFree:         1000000 kB\n"
                                "MemAvailable:    4000000 kB\n"
                                "Buffers:          100 kB\n");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->totalPhys, 16'000'000ull * 1024);
    EXPECT_EQ(m->availPhys, 4'000'000ull * 1024);
    // (16,000,000 - 4,000,000) / 16,000,000 is 75 percent; MemFree would have given 93.
    EXPECT_EQ(m->memoryLoad, 75);

    // Old kernels without MemAvailable: free memory instead.
    const auto old = parseMemInfo("MemTotal: 1000 kB\nMemFree: 250 kB\n");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->availPhys, 250u * 1024);
    EXPECT_FALSE(parseMemInfo("garbage\n"));
    EXPECT_FALSE(parseMemInfo(""));

    const MemoryStatus real = readMemoryStatus();
    EXPECT_GT(real.totalPhys, 0u);
    EXPECT_LE(real.availPhys, real.totalPhys);
}

} // namespace
} // namespace kov
