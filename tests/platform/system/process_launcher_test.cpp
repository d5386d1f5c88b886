/*
 * Launches a real helper program through the Qt launcher and compares the argument bytes it left
 * in a file with the list passed in. Two shorter tests pin the failure paths: a program that does
 * not exist gives false, while the refusing launcher throws.
 */
#include "platform/system/process_launchers.h"

#include <QTest>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

#include "tests/support/test_support.h"

namespace kov {
namespace {

// A NUL ends a string rather than separating two, so "a\0\0" gives "a" and "", and bytes after the
// last NUL are dropped.
std::vector<std::string> splitNul(const std::string& bytes)
{
    std::vector<std::string> out;
    std::string cur;
    for (char ch : bytes) {
        if (ch == '\0') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    return out;
}

TEST(QtProcessLauncher, ArgumentsArriveUnchangedWithoutAShell)
{
    test::TempDir dir;
    const auto out = dir / "argv.bin";
    const std::vector<std::string> args = {
        out.string(), "two words",  "quote \" and 'single'", "a; rm -rf /tmp/x", "$(echo hi) `id` $HOME *",
        "",           "Grüße\tTab",
    };
    QtProcessLauncher launcher;
    ASSERT_TRUE(launcher.start(KOV_ARGV_WRITER, args));
    // A successful start does not mean the child has written yet, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(out); }, 10'000));
    // The first argument is the output path itself, so the comparison begins at the second.
    EXPECT_EQ(splitNul(test::readFile(out)), std::vector<std::string>(args.begin() + 1, args.end()));
}

TEST(QtProcessLauncher, AMissingProgramReportsFailure)
{
    QtProcessLauncher launcher;
    EXPECT_FALSE(launcher.start("/nonexistent/kovalo-no-such-program", {"x"}));
}

TEST(RefusingLauncher, NeverStartsAnything)
{
    RefusingLauncher launcher;
    EXPECT_THROW(launcher.start(KOV_ARGV_WRITER, {"/tmp/never"}), std::logic_error);
}

} // namespace
} // namespace kov
