/*
 * Checks that replacing a file's contents either happens completely or leaves the old file as it
 * was. The tests go through replaceFileContents for a single piece and through AtomicFile directly
 * for writes in steps, where the target changes at commit and an object destroyed before that
 * changes nothing. Each test works in its own TempDir and counts the entries there to catch
 * temporary files left behind. Umask, file size limit and signal handler belong to the whole
 * process, so they are put back after use.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

#include "platform/files/atomic_file.h"
#include "tests/support/test_support.h"

using namespace kov;
using namespace kov::test;
namespace fs = std::filesystem;

namespace {

// Counts files, links and subfolders directly in dir, without descending; "." and ".." are not
// included.
size_t entries(const fs::path& dir)
{
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {}));
}

unsigned modeOf(const fs::path& p)
{
    struct stat st {};
    ::stat(p.c_str(), &st);
    // The mask drops the file type bits and keeps the permissions with setuid, setgid and sticky.
    return st.st_mode & 07777;
}

bool replace(const fs::path& p, std::string_view bytes, std::string* error = nullptr)
{
    const std::string_view pieces[] = {bytes};
    return replaceFileContents(p.string(), pieces, error);
}

} // namespace

TEST(AtomicFile, NewAndReplacedFilesKeepTheirPermissions)
{
    TempDir dir;
    const fs::path p = dir / "bild.fit";
    // A umask of 027 takes the group's write bit and all bits of others from 0666, which gives the
    // 0640 expected below.
    const mode_t old = ::umask(027);
    ASSERT_TRUE(replace(p, "neu"));
    ::umask(old);
    EXPECT_EQ(readFile(p), "neu");
    EXPECT_EQ(modeOf(p), 0640u) << "a new file follows the umask";

    // 0444 shows that a read-only file can be replaced too and stays read-only. The text holds the
    // mode in decimal, so 0600 writes "anders 384", and each round has different contents.
    for (unsigned mode : {0600u, 0644u, 0444u}) {
        ::chmod(p.c_str(), mode);
        ASSERT_TRUE(replace(p, "anders " + std::to_string(mode)));
        EXPECT_EQ(readFile(p), "anders " + std::to_string(mode));
        EXPECT_EQ(modeOf(p), mode);
    }
    EXPECT_EQ(entries(dir.path()), 1u) << "no temporary file stays";
}

TEST(AtomicFile, LinksStayAndTheirFilesAreReplaced)
{
    TempDir dir;
    fs::create_directory(dir / "daten");
    writeFile(dir / "daten" / "echt.ini", "alt");
    fs::create_symlink("daten/echt.ini", dir / "relativ.ini");  // relative to the link's folder
    fs::create_symlink(dir / "relativ.ini", dir / "kette.ini"); // a chain of two
    fs::create_symlink("daten/neu.ini", dir / "verwaist.ini");  // pointing at nothing yet

    // Written through two links: kette.ini leads to relativ.ini and that to daten/echt.ini. Both
    // must still be links afterwards, with the new text in the last file.
    ASSERT_TRUE(replace(dir / "kette.ini", "neu"));
    EXPECT_TRUE(fs::is_symlink(dir / "kette.ini"));
    EXPECT_TRUE(fs::is_symlink(dir / "relativ.ini"));
    EXPECT_EQ(readFile(dir / "daten" / "echt.ini"), "neu");

    ASSERT_TRUE(replace(dir / "verwaist.ini", "erstellt"));
    EXPECT_TRUE(fs::is_symlink(dir / "verwaist.ini"));
    EXPECT_EQ(readFile(dir / "daten" / "neu.ini"), "erstellt");

    // A link to itself never reaches a file, so following it has to end with an error instead of
    // going on for ever.
    fs::create_symlink("schleife.ini", dir / "schleife.ini");
    std::string error;
    EXPECT_FALSE(replace(dir / "schleife.ini", "x", &error));
    EXPECT_FALSE(error.empty());
}

TEST(AtomicFile, FailuresLeaveTheOldFileAndNoTemporaryFile)
{
    TempDir dir;
    const fs::path p = dir / "bild.fit";
    writeFile(p, "alt");

    std::string error;
    EXPECT_FALSE(replace(dir / "fehlt" / "bild.fit", "x", &error)) << "a missing folder";
    EXPECT_FALSE(error.empty());
    fs::create_directory(dir / "ordner");
    EXPECT_FALSE(replace(dir / "ordner", "x")) << "a folder is not replaced by a file";
    EXPECT_TRUE(fs::is_directory(dir / "ordner"));

    {
        // Given up half way: nothing happens to the target.
        AtomicFile f(p.string());
        ASSERT_TRUE(f.ok());
        ASSERT_TRUE(f.write("halb"));
    }
    // Read after the block, when the destructor has already run without a commit.
    EXPECT_EQ(readFile(p), "alt");

    // A write that fails in the middle of a large file (the disk full, here a
    // file size limit) is reported at commit and the old file stays.
    struct rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // SIGXFSZ ends the process by default; ignored, it lets the write beyond the limit fail with
    // an error instead.
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // The limit is 1 MiB and the loop offers eight blocks of 256 KiB, 2 MiB in total, so four
    // blocks fit and the fifth goes beyond. Lowering just the soft limit allows raising it again
    // without privileges.
    small.rlim_cur = 1 << 20;
    ::setrlimit(RLIMIT_FSIZE, &small);
    AtomicFile big(p.string());
    const std::string block(256 << 10, 'x');
    bool allWritten = true;
    // write stands before && so that it is still called after a failure; later calls must not make
    // the commit succeed.
    for (int i = 0; i < 8; ++i)
        allWritten = big.write(block) && allWritten;
    const bool committed = big.commit();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(allWritten);
    EXPECT_FALSE(committed);
    EXPECT_FALSE(big.errorText().empty());
    EXPECT_EQ(readFile(p), "alt");
    // big is still alive here, so the failed commit itself must have removed the temporary file,
    // not the destructor.
    EXPECT_EQ(entries(dir.path()), 2u) << "the picture and the folder, no temporary file";
}

TEST(AtomicFile, StreamsManyPiecesIntoOneFile)
{
    TempDir dir;
    const fs::path p = dir / "gross.fit";
    std::string expected;
    AtomicFile f(p.string());
    // More than one writeback step, in pieces of odd sizes.
    for (int i = 0; i < 40; ++i) {
        // Sizes run from 300000 to 300273 bytes, 12005460 in total, and the letter changes with
        // each piece, so a lost or swapped piece shows in the comparison.
        const std::string piece(static_cast<size_t>(300000 + i * 7), static_cast<char>('a' + i % 26));
        expected += piece;
        ASSERT_TRUE(f.write(piece));
    }
    EXPECT_EQ(f.bytesWritten(), expected.size());
    ASSERT_TRUE(f.commit());
    EXPECT_EQ(readFile(p), expected);
    EXPECT_EQ(entries(dir.path()), 1u);
}
