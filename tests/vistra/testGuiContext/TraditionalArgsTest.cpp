/*
 * Checks that TraditionalArgs turns a QStringList into a C-style argc and a null-terminated argv,
 * keeps one owner through move construction and move assignment, and prints its state with show.
 * It also checks that showHelp refuses a start page that is not a resource path by returning null.
 */
#include "qel/vistra/TraditionalArgs.h"
#include "qel/vistra/XBrowserWindow.h"

#include <gtest/gtest.h>

#include <utility>

using qel::TraditionalArgs;

TEST(TraditionalArgs, OneOwnerAfterMoves)
{
    TraditionalArgs args(QStringList{"prog", "run", "--n", "5"});
    ASSERT_EQ(args.argc, 4);
    EXPECT_STREQ(args.argv[1], "run");
    // argv[argc] is null, as the argv convention of a C main requires.
    EXPECT_EQ(args.argv[4], nullptr);

    TraditionalArgs moved(std::move(args));
    // The moved-from object is left with argc 0 and a null argv, so only one object owns the
    // strings.
    EXPECT_EQ(args.argc, 0);
    EXPECT_EQ(args.argv, nullptr);
    EXPECT_STREQ(moved.argv[3], "5");

    TraditionalArgs assigned(QStringList{"other"});
    assigned = std::move(moved);
    EXPECT_EQ(assigned.argc, 4);
    EXPECT_TRUE(assigned.isValid());
    assigned.setValid(false);

    testing::internal::CaptureStdout();
    assigned.show();
    // show prints the validity flag, argc and each argument quoted with its index.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
        "TraditionalArgs, valid:false, argc:4\n    [0]: 'prog'\n    [1]: 'run'\n    [2]: '--n'\n    [3]: '5'\n");
}

TEST(HelpBrowser, StartPageMustBeAResource)
{
    EXPECT_EQ(qel::XBrowserWindow::showHelp(nullptr, "/etc/passwd", ":/home", "t", qel::XBrowserWindow::BUTTONS_NONE, true),
        nullptr);
}
