#include "kit/gui/HeldInput.h"
#include "kit/HangGuard.h"

#include "qel/vistra/KernelGUI.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Notes the buttons of every move it gets.
class MoveRecorder : public QWidget
{
public:
    MoveRecorder()
    {
        setMouseTracking(true);
        resize(200, 200);
    }
    std::vector<Qt::MouseButtons> moves;

protected:
    void mouseMoveEvent(QMouseEvent *e) override { moves.push_back(e->buttons()); }
};

// What the first test leaves up for the second: the window its grabs are on
// and the popup it left open.
struct LeftUp
{
    QWidget window;
    QMenu menu;
};
std::unique_ptr<LeftUp> g_left;

// The first test run without the second: its widgets go before the
// application object does.
class LeftUpCleanup : public ::testing::Environment
{
public:
    void TearDown() override { g_left.reset(); }
};
::testing::Environment *const g_cleanup = ::testing::AddGlobalTestEnvironment(new LeftUpCleanup());

} // namespace

// The two run in this order in one process, as the suite's entry runs them:
// the first leaves everything a user's hands can hold, the second is the
// test after it.
TEST(HeldInputBetweenTests, ButtonsCtrlGrabsAndAPopupLeftHeld)
{
    // The left button through the window, as QTest's window events go, on a
    // window the press takes away: nothing is left to release it on.
    {
        QWidget closing;
        closing.resize(100, 100);
        closing.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&closing, kit::kHangGuardMs));
        QTest::mousePress(closing.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    }
    // The right button through the widget, as QTest's widget events go.
    g_left = std::make_unique<LeftUp>();
    QWidget &window = g_left->window;
    window.resize(200, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kit::kHangGuardMs));
    QTest::mousePress(&window, Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
    QTest::keyPress(&window, Qt::Key_Shift, Qt::ControlModifier);
    window.grabMouse();
    window.grabKeyboard();
    g_left->menu.addAction(QStringLiteral("entry"));
    g_left->menu.popup(window.mapToGlobal(QPoint(40, 40)));

    EXPECT_EQ(QGuiApplication::mouseButtons(), Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(QGuiApplication::keyboardModifiers(), Qt::ControlModifier);
    EXPECT_NE(qel::KernelGUI::modifier(), 0u);
    EXPECT_EQ(QApplication::activePopupWidget(), &g_left->menu);
    EXPECT_EQ(QWidget::mouseGrabber(), &window);
    EXPECT_EQ(QWidget::keyboardGrabber(), &window);
}

TEST(HeldInputBetweenTests, TheNextTestStartsWithNothingHeld)
{
    if (!g_left)
        GTEST_SKIP() << "runs after the test before it, in one process";
    const std::unique_ptr<LeftUp> left = std::move(g_left);
    EXPECT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton);
    EXPECT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
    EXPECT_EQ(qel::KernelGUI::modifier(), 0u);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);

    // A pointer moved over a new window, both ways QTest moves it, reaches
    // it as a move: with a button held it would be a drag that no press
    // began, which Qt gives to no widget.
    MoveRecorder recorder;
    recorder.move(300, 300);
    recorder.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&recorder, kit::kHangGuardMs));
    QTest::mouseMove(&recorder, QPoint(50, 50));
    QTest::mouseMove(recorder.windowHandle(), QPoint(60, 60));
    ASSERT_EQ(recorder.moves.size(), 2u);
    EXPECT_EQ(recorder.moves[0], Qt::NoButton);
    EXPECT_EQ(recorder.moves[1], Qt::NoButton);
}
