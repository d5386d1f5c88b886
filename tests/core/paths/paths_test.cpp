/*
 * Checks how a path is split into folder and file, and how folders are tested for and created. The
 * current directory belongs to the whole process and these calls can change it, so the fixture
 * saves and restores it, and tests that depend on it set it first. Questions and messages go
 * through the scoped user interface, where the tests prepare answers and read back what was shown.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "core/paths/paths.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/support/test_support.h"

namespace kov {
namespace {

namespace fs = std::filesystem;

TEST(GetPathOfAndGetFileOf, SplitAtTheLastSlash)
{
    struct Case {
        std::string path, dir, file;
    };
    // The separating slash belongs to neither part, so "/bild.fit" has an empty folder. A name
    // without a slash comes back whole from both functions, so GetPathOf alone cannot tell a
    // folder from a bare file name.
    const Case cases[] = {
        {"/home/u/bild.fit", "/home/u", "bild.fit"},
        {"/home/u/", "/home/u", ""},
        {"bild.fit", "bild.fit", "bild.fit"},
        {"/bild.fit", "", "bild.fit"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetPathOf(c.path), c.dir) << c.path;
        EXPECT_EQ(GetFileOf(c.path), c.file) << c.path;
    }
}

// Each test runs in its own program folder and leaves the current directory as it found it.
class CheckMakeDirTest : public ::testing::Test {
protected:
    CheckMakeDirTest() : previousCwd(fs::current_path())
    {
        services.setProgramDir(home.str());
        services.ui().autoAcknowledge(true);
    }
    // A destructor's body runs before its members are destroyed, so the process has left home by
    // the time the temporary folder goes.
    ~CheckMakeDirTest() override { fs::current_path(previousCwd); }

    ScopedProgram program;
    ScopedServices services;
    test::TempDir home;
    fs::path previousCwd;
};

TEST_F(CheckMakeDirTest, DirExistsEntersAndReturnsToTheProgramFolder)
{
    fs::create_directories(home / "a");
    // Starting at the root makes both outcomes visible: staying there for a missing folder, and
    // moving to home for an existing one.
    fs::current_path("/");
    EXPECT_FALSE(DirExists((home / "missing").string()));
    EXPECT_EQ(fs::current_path(), fs::path("/")) << "unchanged when missing";
    EXPECT_TRUE(DirExists((home / "a").string()));
    EXPECT_EQ(fs::current_path(), home.path());
    EXPECT_FALSE(DirExists(""));
}

TEST_F(CheckMakeDirTest, ANameWithoutSlashLandsInTheProgramFolder)
{
    fs::current_path("/");
    // The name is passed by reference, and the call replaces it with the absolute path, which the
    // caller can then use.
    std::string dir = "Serien";
    EXPECT_TRUE(CheckMakeDir(dir, false));
    EXPECT_EQ(dir, home.str() + "/Serien");
    EXPECT_TRUE(fs::is_directory(home / "Serien"));
    EXPECT_EQ(fs::current_path(), home.path());
    EXPECT_TRUE(services.ui().messages().empty());
}

TEST_F(CheckMakeDirTest, CreatesEveryMissingLevelOutermostFirst)
{
    std::string dir = home.str() + "/a/b/c/";
    EXPECT_TRUE(CheckMakeDir(dir, false));
    EXPECT_TRUE(fs::is_directory(home / "a/b/c"));
    EXPECT_EQ(dir, home.str() + "/a/b/c/") << "an absolute name is left as it was";
    // Existing: no question even with ask.
    EXPECT_TRUE(CheckMakeDir(dir, true));
    EXPECT_TRUE(services.ui().transcript().empty());
}

TEST_F(CheckMakeDirTest, AskedNoCreatesNothing)
{
    std::string dir = home.str() + "/neu";
    services.ui().expectMsgBoxContaining("Wollen Sie das Verzeichnis \"" + dir + "\" anlegen?",
                                         MsgResult::No);
    EXPECT_FALSE(CheckMakeDir(dir, true));
    EXPECT_FALSE(fs::exists(home / "neu"));
    // The second try with the same path answers Yes, which shows that the earlier No did not block
    // a later creation.
    services.ui().expectMsgBox(MsgResult::Yes);
    EXPECT_TRUE(CheckMakeDir(dir, true));
    EXPECT_TRUE(fs::is_directory(home / "neu"));
}

TEST_F(CheckMakeDirTest, ADirectoryThatCannotBeMadeIsReported)
{
    // A plain file stands where the parent folder would have to be, so creation fails whatever
    // rights the user has.
    test::writeFile(home / "datei", "x");
    std::string dir = home.str() + "/datei/unter";
    EXPECT_FALSE(CheckMakeDir(dir, false));
    EXPECT_EQ(services.ui().messages(),
              std::vector<std::string>{"Konnte Verzeichnis \"" + dir + "\" nicht anlegen!"});
}

TEST_F(CheckMakeDirTest, ARelativeChainThatNeverEndsIsInvalid)
{
    fs::current_path(home.path());
    // This name has a slash, so it is not moved to the program folder as a bare name is. Its
    // outermost part "rel" has none, and GetPathOf returns such a name unchanged, so climbing to
    // parents would never reach a root.
    std::string dir = "rel/unter";
    EXPECT_FALSE(CheckMakeDir(dir, false));
    EXPECT_EQ(services.ui().messages(), std::vector<std::string>{"Verzeichnis 'rel/unter' ungültig"});
    EXPECT_FALSE(fs::exists(home / "rel"));
}

} // namespace
} // namespace kov
