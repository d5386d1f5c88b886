#include "platform/system/single_instance.h"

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

} // namespace
} // namespace kov
