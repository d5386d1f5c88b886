// The camera library is bound by name at the first call: nothing before, a
// missing library or a library without its USB driver reported as missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "acquisition/talvolink/talvo_link.h"
#include "platform/error.h"
#include "platform/ftd2xx/emu/talvo_emu.h"
#include "platform/program.h"
#include "tests/support/test_support.h"

namespace kov::test {
namespace {

std::filesystem::path exeDir()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

// A fresh copy of libtalvo.so, so that each load binds its driver anew.
std::string freshCopy(const TempDir& dir)
{
    const auto copy = dir / "libtalvo.so";
    std::filesystem::copy_file(exeDir() / "libtalvo.so", copy,
                               std::filesystem::copy_options::overwrite_existing);
    return copy.string();
}

int32_t errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const KovError& e) {
        return e.number();
    }
    return 0;
}

TEST(TalvoLink, BindsAtTheFirstCallAndSpeaksToTheCamera)
{
    ScopedProgram program;
    TempDir dir;
    setenv("TALVO_FTD2XX", (exeDir() / "libtalvo_emu.so").c_str(), 1);
    talvo_emu_reset();
    talvoLink().libraryPath = freshCopy(dir);
    EXPECT_EQ(talvoLink().handle, nullptr);
    EXPECT_EQ(talvo::USB_GetDllVersion(), 20);
    EXPECT_NE(talvoLink().handle, nullptr);
    EXPECT_EQ(talvoLink().USB_Open, nullptr); // only what was called
    ASSERT_EQ(talvo::USB_Open(0), 1);
    EXPECT_EQ(talvo::USB_OpenShutter(), 1);
    EXPECT_EQ(talvo_emu_shutter_open(), 1);
    EXPECT_EQ(talvo::USB_CloseShutter(), 1);
    EXPECT_EQ(talvo_emu_shutter_open(), 0);
    talvo::USB_Close();
}

TEST(TalvoLink, MissingLibraryOrDriverCountsAsMissing)
{
    ScopedProgram program;
    TempDir dir;
    talvoLink().libraryPath = (dir / "libtalvo.so").string();
    try {
        talvo::USB_Open(0);
        FAIL() << "no error";
    } catch (const KovError& e) {
        EXPECT_EQ(e.number(), ErrTalvoFileNotFound);
        EXPECT_NE(e.description().find("libtalvo.so"), std::string::npos);
    }

    // The library is there, its USB driver is not: no handle is kept.
    setenv("TALVO_FTD2XX", (dir / "no_driver.so").c_str(), 1);
    talvoLink().libraryPath = freshCopy(dir);
    EXPECT_EQ(errorOf([] { talvo::USB_ClearChip(1); }), ErrTalvoFileNotFound);
    EXPECT_EQ(talvoLink().handle, nullptr);
}

} // namespace
} // namespace kov::test
