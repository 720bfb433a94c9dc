#include "kit/TestApplication.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    kit::TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
