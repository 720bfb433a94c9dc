#include "kit/SkipReport.h"
#include "kit/TestApplication.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    kit::TestApplication app(argc, argv);
    return kit::SkipReport::runAllTests();
}
