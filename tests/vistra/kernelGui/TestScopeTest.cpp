#include "kit/gui/TestScope.h"
#include "kit/gui/WhenShown.h"

#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

namespace {

bool g_armed = false;
int g_answeredLate = 0;

} // namespace

// The two run in this order in one process, as the suite's entry runs them:
// the first arms a poller for a box that never comes, the second opens one.
TEST(TestScopeBetweenTests, APollerForABoxThatNeverShows)
{
    kit::whenModal([](QWidget *w) {
        ++g_answeredLate;
        static_cast<QDialog *>(w)->reject();
    });
    QTest::qWait(60);
    EXPECT_EQ(g_answeredLate, 0);
    g_armed = true;
}

TEST(TestScopeBetweenTests, TheNextTestsBoxIsAnsweredByItsOwnPoller)
{
    if (!g_armed)
        GTEST_SKIP() << "runs after the test before it, in one process";
    QDialog dialog;
    int mine = 0;
    kit::whenModal([&mine](QWidget *w) {
        ++mine;
        static_cast<QDialog *>(w)->accept();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(mine, 1);
    EXPECT_EQ(g_answeredLate, 0) << "the poller of the test before is gone";
}
