#include "platform/system/single_instance.h"

#include <QProcess>
#include <filesystem>
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace kov {
namespace {

TEST(LockFileInstance, ASecondCopyIsSeenUntilTheFirstReleases)
{
    test::TempDir dir;
    {
        LockFileInstance first(dir.str(), "Kovex");
        EXPECT_FALSE(first.anotherCopyRuns());
        LockFileInstance second(dir.str(), "Kovex");
        EXPECT_TRUE(second.anotherCopyRuns());
        // Another title is another program: the guiding partner may run beside it.
        LockFileInstance partner(dir.str(), "KvGuide");
        EXPECT_FALSE(partner.anotherCopyRuns());

        first.release();
        LockFileInstance third(dir.str(), "Kovex");
        EXPECT_FALSE(third.anotherCopyRuns());
    }
    LockFileInstance afterAllEnded(dir.str(), "Kovex");
    EXPECT_FALSE(afterAllEnded.anotherCopyRuns());
}

// Copies in other sessions have runtime folders of their own; the program
// folder they share is what finds them.
TEST(LockFileInstance, ACopyOfTheSameProgramFolderIsSeenFromAnotherSession)
{
    test::TempDir programFolder, sessionA, sessionB, otherFolder;
    LockFileInstance first(sessionA.str(), "Kovex", programFolder.str());
    EXPECT_FALSE(first.anotherCopyRuns());
    LockFileInstance second(sessionB.str(), "Kovex", programFolder.str());
    EXPECT_TRUE(second.anotherCopyRuns());
    // The partner and a copy with a folder of its own in another session run beside it.
    EXPECT_FALSE(LockFileInstance(sessionB.str(), "KvGuide", programFolder.str()).anotherCopyRuns());
    EXPECT_FALSE(LockFileInstance(sessionB.str(), "Kovex", otherFolder.str()).anotherCopyRuns());
    // A copy that found another holds nothing: once the first ends, the next one is alone.
    first.release();
    EXPECT_FALSE(LockFileInstance(sessionB.str(), "Kovex", programFolder.str()).anotherCopyRuns());
}

// A copy the user let run beside the first claims the lock too: a third copy
// is asked, also after the first ended.
TEST(LockFileInstance, ACopyRunningBesideAnotherIsSeenByTheNext)
{
    test::TempDir programFolder, sessionA, sessionB, sessionC;
    auto first = std::make_unique<LockFileInstance>(sessionA.str(), "Kovex", programFolder.str());
    EXPECT_FALSE(first->anotherCopyRuns());
    LockFileInstance second(sessionB.str(), "Kovex", programFolder.str());
    EXPECT_TRUE(second.anotherCopyRuns());
    second.runBesideOthers();
    EXPECT_TRUE(LockFileInstance(sessionC.str(), "Kovex", programFolder.str()).anotherCopyRuns());
    first.reset();
    EXPECT_TRUE(LockFileInstance(sessionC.str(), "Kovex", programFolder.str()).anotherCopyRuns());
    second.release();
    EXPECT_FALSE(LockFileInstance(sessionC.str(), "Kovex", programFolder.str()).anotherCopyRuns());
}

TEST(LockFileInstance, AProgramFolderThatTakesNoLockFileFindsNoOtherCopy)
{
    test::TempDir session;
    const std::string missing = (session.path() / "no" / "such").string();
    EXPECT_FALSE(LockFileInstance(session.str(), "Kovex", missing).anotherCopyRuns());
}

TEST(LockFileInstance, TheAnswerStaysTheSameForTheLifeOfTheCheck)
{
    test::TempDir dir;
    auto first = std::make_unique<LockFileInstance>(dir.str(), "Kovex");
    LockFileInstance second(dir.str(), "Kovex");
    EXPECT_FALSE(first->anotherCopyRuns());
    EXPECT_TRUE(second.anotherCopyRuns());
    first.reset();
    EXPECT_TRUE(second.anotherCopyRuns()); // the start-up asked once; the answer was given
}

TEST(LockFileInstance, AnotherProcessHoldingTheLockIsAnotherCopy)
{
    test::TempDir dir;
    QProcess other;
    other.start(KOV_LOCK_HOLDER, {QString::fromStdString(dir.str()), "hold"});
    ASSERT_TRUE(other.waitForReadyRead(10'000));
    ASSERT_EQ(other.readLine().trimmed(), "locked");
    EXPECT_TRUE(LockFileInstance(dir.str(), "Kovex").anotherCopyRuns());

    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(10'000));
    EXPECT_EQ(other.exitCode(), 0);
    EXPECT_FALSE(LockFileInstance(dir.str(), "Kovex").anotherCopyRuns());
}

TEST(LockFileInstance, TheLockOfACrashedCopyIsTakenOver)
{
    test::TempDir dir;
    QProcess crashed;
    crashed.start(KOV_LOCK_HOLDER, {QString::fromStdString(dir.str()), "crash"});
    ASSERT_TRUE(crashed.waitForFinished(10'000));
    ASSERT_EQ(crashed.exitCode(), 0);
    ASSERT_FALSE(std::filesystem::is_empty(dir.path())); // the lock file stayed behind
    EXPECT_FALSE(LockFileInstance(dir.str(), "Kovex").anotherCopyRuns());
}

} // namespace
} // namespace kov
