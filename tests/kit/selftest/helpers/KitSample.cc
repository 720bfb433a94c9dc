#include <gtest/gtest.h>

// Tests whose outcomes the kit's own test reads from outside: one passes, one
// skips with a reason of two lines, one fails, one is disabled. Built with the kit's main and
// started only by that test, never as an entry of the suite.

TEST(KitSample, Passes)
{
    SUCCEED();
}

TEST(KitSample, Skips)
{
    GTEST_SKIP() << "no screen\nin this sample";
}

TEST(KitSample, Fails)
{
    FAIL() << "the sample's failure";
}

TEST(KitSample, DISABLED_Later)
{
    FAIL() << "a disabled test ran";
}
