#include "kit/SkipReport.h"

#ifndef KIT_MAIN_WITHOUT_APPLICATION
#include "kit/TestApplication.h"
#endif

#include <gtest/gtest.h>

// The main of the test programs without a GUI. Built with
// KIT_MAIN_WITHOUT_APPLICATION it makes no application object, for programs
// that check the state before one exists or that are built apart from the
// kit (the ThreadSanitizer programs compile this source and SkipReport.cpp
// themselves).
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
#ifndef KIT_MAIN_WITHOUT_APPLICATION
    kit::TestApplication app(argc, argv);
#endif
    return kit::SkipReport::runAllTests();
}
