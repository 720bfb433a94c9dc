#include "kit/KernelCounter.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Tests whose outcomes the kit's own test reads from outside: one passes, one
// skips with a reason of two lines, one fails, one is disabled, one needs a
// kernel counter the run may hide. Built with the kit's main and started only
// by that test, never as an entry of the suite.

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

// Goes on after a missing counter's skip: a check that follows still fails it
// (KIT_SAMPLE_FAIL set).
TEST(KitSample, NeedsACounter)
{
    if (kit::KernelCounter::presentOrSkip(kit::KernelCounter::ThreadIo))
        SUCCEED();
    EXPECT_EQ(std::getenv("KIT_SAMPLE_FAIL"), nullptr) << "a check after the skip";
}
