/*
 * Checks that a nested scope hides the outer program's counter, starts from a fresh one, and
 * brings the outer 7 back when it ends.
 */
#include "platform/program.h"

#include <gtest/gtest.h>

namespace {
struct Counter {
    int value = 0;
};
} // namespace

TEST(Program, ScopedProgramGivesFreshStateAndRestoresThePrevious)
{
    kov::program().get<Counter>().value = 7;
    {
        kov::ScopedProgram scoped;
        EXPECT_EQ(kov::program().get<Counter>().value, 0);
        kov::program().get<Counter>().value = 3;
        EXPECT_EQ(&scoped.get(), &kov::program());
    }
    EXPECT_EQ(kov::program().get<Counter>().value, 7);
}
