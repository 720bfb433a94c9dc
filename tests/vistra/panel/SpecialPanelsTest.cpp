/*
 * Tests the content panel, the grid panel, the stacked panel and the glass overlay. Each test
 * builds a widget, often shows it and waits for exposure so that layouts have placed their
 * children, then checks geometry, returned pointers, style sheets, listener calls or log lines.
 * Log checks run through kit::LogCapture, which has to exist before the call whose messages it
 * should see. The death test runs the failing call in a child process, and the helper structs in
 * the anonymous namespace stay local to this file.
 */
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XPanelGrid.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XPanelStacked.h"
#include "qel/vistra/XPanelStackedGlas.h"
#include "qel/vistra/XTools.h"

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QTest>

using qel::XMainPanel;
using qel::XPanel;
using qel::XPanelGrid;
using qel::XPanelStacked;

namespace {

// A content panel with a left panel holding an inner panel, and a right panel.
struct Content
{
    // Members initialise in declaration order, so left must exist before inner is added to it; all
    // three panels belong to main.
    XMainPanel main{false};
    XPanel *left = main.add(new XPanel(Qt::Vertical), true);
    XPanel *inner = left->add(new XPanel(Qt::Vertical), true);
    XPanel *right = main.add(new XPanel(Qt::Vertical), true);
    Content()
    {
        // The 20 px margins leave a band inside left that no child covers, and PanelByZOrder hits
        // that band at (3, 3).
        left->setMargins(20, 20, 20, 20);
        // Minimum sizes keep inner and right from collapsing, so their centres fall inside them
        // once the 300 x 200 panel is laid out.
        inner->setMinimumSize(40, 40);
        right->setMinimumSize(40, 40);
        main.resize(300, 200);
        // Showing is needed before mapToGlobal and geometry mean anything on screen.
        main.show();
    }
};

TEST(XMainPanel, PanelByZOrder)
{
    Content content;
    // Waiting for exposure makes sure the layout has placed every panel before any global point is
    // computed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&content.main, kit::kHangGuardMs));
    EXPECT_EQ(content.main.objectName(), "XMainPanel");
    EXPECT_EQ(content.main.toString(), "XMainPanel");
    // Global centre of a widget's own rectangle, the form getPanelByZOrder takes.
    const auto centreOf = [](QWidget *w) { return w->mapToGlobal(w->rect().center()); };
    EXPECT_EQ(content.main.getPanelByZOrder(centreOf(content.inner)), content.inner);
    EXPECT_EQ(content.main.getPanelByZOrder(centreOf(content.right)), content.right);
    // (3, 3) lies in left's margin band, outside inner, so the deepest panel there is left itself.
    EXPECT_EQ(content.main.getPanelByZOrder(content.left->mapToGlobal(QPoint(3, 3))), content.left);
    // A point above and left of the window belongs to no child, and the lookup falls back to the
    // content panel.
    EXPECT_EQ(content.main.getPanelByZOrder(content.main.mapToGlobal(QPoint(-50, -50))), &content.main);
}

TEST(XMainPanel, DebugClickFlickersTheInnermostPanel)
{
    // Debug is off again before the click, yet the click still reacts, so whatever the flag turns
    // on is settled while the panel is built.
    qel::XTools::setDebug(true);
    Content content;
    qel::XTools::setDebug(false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&content.main, kit::kHangGuardMs));
    // Inner's (5, 5) converted into main's coordinates, because the event is sent to main.
    const QPoint inside = content.main.mapFromGlobal(content.inner->mapToGlobal(QPoint(5, 5)));
    // The press reaches the content panel's own listeners: the innermost panel turns red.
    QMouseEvent press(QEvent::MouseButtonPress, inside, content.main.mapToGlobal(inside), Qt::LeftButton,
        Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier);
    // Ctrl+Alt+left press sent straight to main, not to the child under the point.
    QCoreApplication::sendEvent(&content.main, &press);
    EXPECT_EQ(content.inner->styleSheet(), ".QFrame{background-color:#ff0000;}");
    // Only the innermost panel is coloured, and the enclosing left panel keeps an empty sheet.
    EXPECT_TRUE(content.left->styleSheet().isEmpty());
    // Without Alt nothing happens.
    QMouseEvent plain(QEvent::MouseButtonPress, inside, content.main.mapToGlobal(inside), Qt::LeftButton,
        Qt::LeftButton, Qt::ControlModifier);
    // Inner is still red from the first press, so it is cleared first; otherwise the emptiness
    // check below could never pass.
    content.inner->setStyleSheet(QString());
    QCoreApplication::sendEvent(&content.main, &plain);
    EXPECT_TRUE(content.inner->styleSheet().isEmpty());
}

TEST(XMainPanel, RefreshReachesEveryWidget)
{
    Content content;
    content.inner->add(new QLabel(QStringLiteral("x")));
    kit::LogCapture log;
    content.main.refreshGUI();
    // refreshGUI proves it ran by a test-level log line; the logged name is spelled as shown.
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_TEST, QStringLiteral("XContenPanel::refreshGUI")));
}

TEST(XPanelGrid, SingleWidgetIsReplaced)
{
    XPanelGrid grid;
    EXPECT_EQ(grid.toString(), "XPanelGrid");
    EXPECT_TRUE(grid.isEmpty());
    auto *first = new QLabel(QStringLiteral("first"));
    // addWidget hands back the widget it was given.
    EXPECT_EQ(grid.addWidget(first, 0, 0, false), first);
    EXPECT_TRUE(grid.hasOneWidget());
    EXPECT_EQ(grid.widgetOne(), first);
    auto *second = new QLabel(QStringLiteral("second"));
    auto *third = new QLabel(QStringLiteral("third"));
    // replaceWidgetOne returns the widget it displaced, so the caller gets the old one back.
    EXPECT_EQ(grid.replaceWidgetOne(second), first);
    EXPECT_TRUE(grid.hasOneWidget());
    EXPECT_EQ(grid.replaceWidgetOne(third), second);
    EXPECT_TRUE(grid.hasOneWidget());
    EXPECT_EQ(grid.widgetOne(), third);
    // The replaced ones stay the panel's children, outside the layout.
    EXPECT_EQ(first->parent(), &grid);
    EXPECT_EQ(second->parent(), &grid);
    // The incoming widget is given an Expanding horizontal policy.
    EXPECT_EQ(third->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    // removeWidgetOne returns the last widget and leaves the grid empty.
    EXPECT_EQ(grid.removeWidgetOne(), third);
    EXPECT_TRUE(grid.isEmpty());
}

TEST(XPanelGrid, ManyWidgetsWhenNotSingle)
{
    // false turns off single-widget mode, so several widgets may be added.
    XPanelGrid grid(false);
    auto *a = grid.addWidget(new QLabel(QStringLiteral("a")), 0, 0, false);
    grid.addWidget(new QLabel(QStringLiteral("b")), 1, 2, false);
    auto *layout = qobject_cast<QGridLayout *>(grid.layout());
    ASSERT_NE(layout, nullptr);
    // Items are added with centre alignment.
    EXPECT_EQ(layout->itemAtPosition(0, 0)->alignment(), Qt::AlignCenter);
    // widgetOne still answers with the first widget when there are several.
    EXPECT_EQ(grid.widgetOne(), a);
    kit::LogCapture log;
    EXPECT_FALSE(grid.hasOneWidget());
    // With two children hasOneWidget is false and logs an error naming the count.
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("XPanelGrid::hasOneWidget, countChildren:2")));
}

TEST(XPanelGridDeath, SecondWidgetInSingleModeIsAProgrammingError)
{
    // The threadsafe style re-runs the test binary up to the death statement instead of forking
    // the running GUI process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    XPanelGrid grid;
    grid.addWidget(new QLabel(QStringLiteral("one")), 0, 0, false);
    // A second widget in single mode ends the process with exit code 1; the empty pattern accepts
    // any output.
    EXPECT_EXIT(grid.addWidget(new QLabel(QStringLiteral("two")), 0, 1, false), ::testing::ExitedWithCode(1), "");
}

TEST(XPanelStacked, PagesAndListeners)
{
    XPanelStacked stack;
    EXPECT_EQ(stack.toString(), "XPanelStacked");
    std::vector<int> changed;
    std::vector<int> removed;
    // Both listeners record the index they are given, so their order can be checked.
    stack.listenerCurrentChanged += [&](int index) { changed.push_back(index); };
    stack.listenerWidgetRemoved += [&](int index) { removed.push_back(index); };
    auto *one = stack.add(new QLabel(QStringLiteral("one")));
    auto *two = stack.add(new QLabel(QStringLiteral("two")));
    // The first page added becomes the current one.
    EXPECT_EQ(stack.currentWidget(), one);
    stack.setCurrentIndex(1);
    EXPECT_TRUE(stack.isCurrentWidget(two));
    stack.setCurrentWidget(one);
    // 0 from the first add making page one current, 1 from setCurrentIndex, 0 from
    // setCurrentWidget(one).
    EXPECT_EQ(changed, (std::vector<int>{0, 1, 0}));
    stack.removeWidget(one, true);
    // Removing one reports index 0, where it sat.
    EXPECT_EQ(removed, (std::vector<int>{0}));

    kit::LogCapture log;
    // A null widget is logged as an error and answers false.
    EXPECT_FALSE(stack.isCurrentWidget(nullptr));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("XPanelStacked::isCurrentWidget, widget == nullptr")));
    stack.removeWidget(two, true);
    // With no pages left, currentWidget returns null and logs it.
    EXPECT_EQ(stack.currentWidget(), nullptr);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("XPanelStacked::currentWidget, no widget ???")));
}

TEST(XPanelStacked, DeletedWithItsPagesCleanly)
{
    auto *stack = new XPanelStacked;
    int removed = 0;
    stack->listenerWidgetRemoved += [&removed](int) { ++removed; };
    stack->add(new QLabel(QStringLiteral("one")));
    stack->add(new QLabel(QStringLiteral("two")));
    // The pages die with the stack, and destruction fires no removal notifications, so the counter
    // stays 0.
    delete stack;
    EXPECT_EQ(removed, 0);
}

TEST(XPanelStacked, OverlayPlacesByAlignmentAndOffset)
{
    // Built with true, the panel places each child by alignment and offset, as the geometry checks
    // below show.
    XPanelStacked overlay(true);
    overlay.resize(100, 50);
    auto *corner = new QLabel;
    corner->setFixedSize(20, 20);
    overlay.addWidget(corner, Qt::AlignRight | Qt::AlignBottom, QPoint(-10, -10));
    auto *wide = new QLabel(QStringLiteral("wide"));
    wide->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    overlay.addWidget(wide, Qt::AlignLeft | Qt::AlignTop, QPoint(5, 0));
    overlay.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&overlay, kit::kHangGuardMs));
    // Right and bottom alignment in 100 x 50: x = 100 - 20 - 10 = 70 and y = 50 - 20 - 10 = 20.
    EXPECT_EQ(corner->geometry(), QRect(70, 20, 20, 20));
    EXPECT_EQ(wide->geometry().x(), 5);
    // The expanding label fills what is left of the width after its 5 px offset: 100 - 5 = 95.
    EXPECT_EQ(wide->geometry().width(), 95);
    EXPECT_TRUE(corner->testAttribute(Qt::WA_AlwaysStackOnTop));

    overlay.set_offset(corner, QPoint(0, 0));
    // With the offset reset the corner sits flush: 100 - 20 = 80 and 50 - 20 = 30.
    EXPECT_EQ(corner->geometry(), QRect(80, 30, 20, 20));
    overlay.set_alignment(corner, Qt::AlignLeft | Qt::AlignTop);
    // Changing the alignment moves the child at once, without another show.
    EXPECT_EQ(corner->geometry(), QRect(0, 0, 20, 20));
    // The last child added ends on top.
    EXPECT_EQ(overlay.children().last(), wide);
}

} // namespace

namespace {

TEST(XPanelStackedGlas, GlassCoversTheOtherChildren)
{
    // Glass panel: a stacked overlay that can put a covering label over its content.
    qel::XPanelStackedGlas glas;
    glas.resize(120, 60);
    auto *below = new QLabel(QStringLiteral("below"));
    glas.addWidget(below, Qt::AlignCenter, QPoint());
    // create_glass_label returns an XLabel with no text or tooltip that spans the whole panel.
    qel::XLabel *glass = glas.create_glass_label();
    ASSERT_NE(glass, nullptr);
    EXPECT_TRUE(glass->text().isEmpty());
    EXPECT_TRUE(glass->toolTip().isEmpty());
    // toString is inherited and names the stacked panel.
    EXPECT_EQ(glas.toString(), "XPanelStacked");
    glas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&glas, kit::kHangGuardMs));
    // After layout the glass covers the full 120 x 60.
    EXPECT_EQ(glass->geometry(), QRect(0, 0, 120, 60));
    EXPECT_EQ(glas.children().last(), glass);
    // A click lands on the glass, not on the label below it.
    EXPECT_EQ(glas.childAt(60, 30), glass);
}

} // namespace
