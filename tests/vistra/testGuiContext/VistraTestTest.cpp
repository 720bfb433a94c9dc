// The full-test form of a GUI test, run through a context on the application
// object, and its copies and moves.
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/Kernel.h"
#include "qel/LogMessage.h"
#include "qel/TestContext.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/VistraTest.h"

#include <gtest/gtest.h>

#include <utility>

// VistraTest wraps a function that takes the KernelGUI. Run through a TestContext, the function
// receives the process's KernelGUI instance, the run returns the function's result, and exactly
// one test-level log line is written.
TEST(VistraFullTest, RunsItsFunctionOnTheKernelGuiAndLogsItsLine)
{
    qel::Kernel *kernel = qel::Kernel::kernel();
    ASSERT_NE(dynamic_cast<qel::KernelGUI *>(kernel), nullptr);
    qel::KernelGUI *seen = nullptr;
    qel::VistraTest test([&seen](qel::KernelGUI &gui) {
        seen = &gui;
        return 17;
    });
    kit::LogCapture log;
    qel::TestContext context(&test, QStringLiteral("vistra.fulltest"), QStringLiteral("a full test"), true);
    EXPECT_EQ(context.exec(*kernel), 17);
    EXPECT_EQ(seen, kernel);
    EXPECT_EQ(log.countText(QStringLiteral("aha - XTest")), 1);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_TEST, QStringLiteral("aha - XTest")));
}

TEST(VistraFullTest, CopiesAndMovesCarryTheFunction)
{
    qel::Kernel &kernel = *qel::Kernel::kernel();
    int calls = 0;
    // The lambda captures the counter by reference. The original, its copy, the moved object and
    // the assigned object therefore all advance the same count: 1, 2, 3 and then 4.
    qel::VistraTest original([&calls](qel::KernelGUI &) { return ++calls; });
    qel::VistraTest copy(original);
    EXPECT_EQ(copy.exec(kernel), 1);
    EXPECT_EQ(original.exec(kernel), 2) << "the copy shares the function, not its own state";

    qel::VistraTest moved(std::move(copy));
    EXPECT_EQ(moved.exec(kernel), 3);

    qel::VistraTest assigned([](qel::KernelGUI &) { return 0; });
    assigned = original;
    EXPECT_EQ(assigned.exec(kernel), 4);
    // Assigning a temporary replaces the stored function entirely, so the old counter is no longer
    // touched.
    assigned = qel::VistraTest([](qel::KernelGUI &) { return 40; });
    EXPECT_EQ(assigned.exec(kernel), 40);

    // A test without a function fails the run instead of calling nothing.
    kit::LogCapture log;
    qel::VistraTest empty{qel::VistraTest::GuiFunction()};
    // With an empty GuiFunction, exec calls nothing, returns 3 and logs an error.
    EXPECT_EQ(empty.exec(kernel), 3);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("VistraTest::exec, no test function")));
}
