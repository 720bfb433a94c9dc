/*
 * Tests the two-widget split panel, its layout and its drag bar. The Split helper builds a shown
 * panel with two labels, records every split event and sends synthetic mouse events to the bar.
 * The tests cover splitting a widget in place, percentage placement, drag limits, removing and
 * replacing sides, orientation flips and swaps from double-click and context menu, logged misuse
 * with self-repair, and nesting a thousand splits. A drag needs press, a first move that records
 * the start, a second move and a release, in that order.
 */
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/vistra/ActionOrientation.h"
#include "qel/vistra/ActionSwap.h"
#include "qel/vistra/SplitLayout.h"
#include "qel/vistra/SplitMouse.h"
#include "qel/vistra/Splitter.h"
#include "qel/vistra/XPanelOldSplit.h"
#include "qel/vistra/XTools.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <vector>

using qel::XPanel;
using qel::XPanelOldSplit;
using qel::XSplitPanelEvent;

namespace {

// A shown split panel of two labels, side by side unless told otherwise.
struct Split
{
    // Per the helper's comment, vert true places the two widgets side by side.
    XPanelOldSplit panel;
    QLabel *a = new QLabel(QStringLiteral("a"));
    QLabel *b = new QLabel(QStringLiteral("b"));
    // Every XSplitPanelEvent from listenerSplit, in order, so tests can check the last one.
    std::vector<XSplitPanelEvent> events;
    explicit Split(int width, bool vert = true) : panel(vert)
    {
        panel.listenerSplit += [this](XSplitPanelEvent e) { events.push_back(e); };
        panel.setWidgets(a, b, 50.0f);
        panel.resize(width, 100);
        panel.show();
        // relayout after show places the widgets at the final size before tests read geometry.
        panel.relayout();
    }
    // The bar widget that sits between the two sides.
    QWidget *bar() const { return panel.getSplitter(); }
    void mouse(QEvent::Type type, int globalX, Qt::MouseButton button, Qt::MouseButtons held)
    {
        // Local position is fixed at (2, 2) and only the global x changes, so the drag distance is
        // taken from global positions.
        QMouseEvent e(type, QPointF(2, 2), QPointF(globalX, 50), button, held, Qt::NoModifier);
        QApplication::sendEvent(bar(), &e);
    }
    // Press at x, then two drag steps: the first only records the start.
    void drag(int dx)
    {
        mouse(QEvent::MouseButtonPress, 200, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, 200, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, 200 + dx, Qt::NoButton, Qt::LeftButton);
        // The release ends the drag at the last moved position.
        mouse(QEvent::MouseButtonRelease, 200 + dx, Qt::LeftButton, Qt::NoButton);
    }
};

} // namespace

TEST(SplitPanel, SplitPutsThePanelInTheWidgetsPlace)
{
    XPanel parent(Qt::Vertical);
    auto *top = parent.add(new QLabel(QStringLiteral("top")));
    auto *current = parent.add(new QLabel(QStringLiteral("current")));
    auto *bottom = parent.add(new QLabel(QStringLiteral("bottom")));
    auto *fresh = new QLabel(QStringLiteral("new"));
    // The new split panel takes current's slot in the parent and holds current and fresh.
    XPanelOldSplit *split = XPanelOldSplit::split(current, fresh, true);
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(parent.widgetAt(0), top);
    EXPECT_EQ(parent.widgetAt(1), split);
    EXPECT_EQ(parent.widgetAt(2), bottom);
    EXPECT_EQ(split->getWidget1(), current);
    EXPECT_EQ(split->getWidget2(), fresh);
    // Three components: the two widgets and the bar.
    EXPECT_EQ(split->countComponents(), 3);
    EXPECT_EQ(split->getPercentDevider(), 50.0f);
    // The bar is 8 px thick.
    EXPECT_EQ(split->getDimDevider(), 8);
    EXPECT_EQ(current->parentWidget(), split);
    EXPECT_TRUE(split->isWidget1(current));
    EXPECT_TRUE(split->isWidget2(fresh));
    EXPECT_EQ(split->getWidgetOpposite(current), fresh);
    EXPECT_EQ(split->getWidgetOpposite(fresh), current);
    EXPECT_EQ(split->toString(), QStringLiteral("XPanelSplit"));
    EXPECT_EQ(split->getSplitter()->toString(), QStringLiteral("Splitter"));
    // isPanelSplit answers false for a plain panel and for null.
    EXPECT_TRUE(qel::XTools::isPanelSplit(split));
    EXPECT_FALSE(qel::XTools::isPanelSplit(&parent));
    EXPECT_FALSE(qel::XTools::isPanelSplit(nullptr));

    kit::LogCapture log;
    QLabel orphan;
    // Each bad argument returns null and logs its own message, checked below.
    EXPECT_EQ(XPanelOldSplit::split(nullptr, fresh, true), nullptr);
    EXPECT_EQ(XPanelOldSplit::split(current, nullptr, true), nullptr);
    EXPECT_EQ(XPanelOldSplit::split(&orphan, fresh, true), nullptr);
    EXPECT_TRUE(log.hasText(QStringLiteral("XPanelSplit::split, componentCurrent == nullptr !")));
    EXPECT_TRUE(log.hasText(QStringLiteral("XPanelSplit::split, componentNew == nullptr !")));
    EXPECT_TRUE(log.hasText(QStringLiteral("XPanelSplit::split, componentCurrent has no parent !")));
}

TEST(SplitPanel, PlacementSharesTheAreaByThePercentage)
{
    // 208 px minus the 8 px bar leaves 200, and 50 % gives 100 px to each side with the bar at x =
    // 100.
    Split side(208, true);
    EXPECT_EQ(side.a->geometry(), QRect(0, 0, 100, 100));
    EXPECT_EQ(side.bar()->geometry(), QRect(100, 0, 8, 100));
    EXPECT_EQ(side.b->geometry(), QRect(108, 0, 100, 100));

    // One above the other: (100 - 8) * 0.5 = 46.
    Split stacked(208, false);
    // Stacked, the same 50 % split works on height, and the bar starts at 46.
    EXPECT_EQ(stacked.a->geometry(), QRect(0, 0, 208, 46));
    EXPECT_EQ(stacked.bar()->geometry(), QRect(0, 46, 208, 8));
    EXPECT_EQ(stacked.b->geometry(), QRect(0, 54, 208, 46));

    // One item fills the panel; two items are not placed.
    XPanelOldSplit single;
    auto *only = new QLabel;
    single.setWidget1(only);
    single.resize(120, 80);
    single.relayout();
    EXPECT_EQ(only->geometry(), QRect(0, 0, 120, 80));

    QWidget host;
    // A SplitLayout holding two plain widgets and no bar between them leaves their preset
    // geometries alone.
    auto *two = new qel::SplitLayout;
    host.setLayout(two);
    auto *x = new QLabel(&host);
    auto *y = new QLabel(&host);
    x->setGeometry(1, 2, 3, 4);
    y->setGeometry(5, 6, 7, 8);
    two->addWidget(x);
    two->addWidget(y);
    two->setGeometry(QRect(0, 0, 300, 300));
    EXPECT_EQ(x->geometry(), QRect(1, 2, 3, 4));
    EXPECT_EQ(y->geometry(), QRect(5, 6, 7, 8));
    // Index 2 is past the two items and -1 is negative, so both lookups return null.
    EXPECT_EQ(two->itemAt(2), nullptr);
    EXPECT_EQ(two->takeAt(-1), nullptr);
}

TEST(SplitPanel, DragMovesTheBarWithinTheLimits)
{
    // 408 px wide, so after the 8 px bar a 400 px share is left.
    Split s(408);
    // 40 / (407 - 8 + 1) * 100 + 50
    s.drag(40);
    ASSERT_FALSE(s.events.empty());
    // 40 px of 400 is 10 points, added to the starting 50 for 60.
    EXPECT_FLOAT_EQ(s.events.back().percent(), 60.0f);
    EXPECT_EQ(s.events.back().toString(), QStringLiteral("[60 %, type:AREA_ NEUTRAL]"));
    EXPECT_FLOAT_EQ(s.panel.getPercentDevider(), 60.0f);
    const QRect barAt60 = s.bar()->geometry();
    // 60 % of the 400 px share, truncated after float rounding.
    EXPECT_NEAR(barAt60.x(), 240, 1);

    // From 60 another 148 px would be 97: the bar stays.
    s.events.clear();
    // 148 px of 400 is 37 points, so 60 + 37 = 97, above the 95 maximum.
    s.drag(148);
    ASSERT_FALSE(s.events.empty());
    // The event reports the clamped limit and MAX_REACHED, while the panel keeps 60 and the bar
    // does not move.
    EXPECT_EQ(s.events.back().percent(), 95.0f);
    EXPECT_EQ(s.events.back().limits(), XSplitPanelEvent::MAX_REACHED);
    EXPECT_EQ(s.events.back().toString(), QStringLiteral("[95 %, type:MAX_REACHED]"));
    EXPECT_FLOAT_EQ(s.panel.getPercentDevider(), 60.0f);
    EXPECT_EQ(s.bar()->geometry(), barAt60);

    s.events.clear();
    // Far below the minimum: the event reports 5 and MIN_REACHED, and the bar again stays put.
    s.drag(-5000);
    ASSERT_FALSE(s.events.empty());
    EXPECT_EQ(s.events.back().percent(), 5.0f);
    EXPECT_EQ(s.events.back().limits(), XSplitPanelEvent::MIN_REACHED);
    EXPECT_EQ(s.bar()->geometry(), barAt60);
}

TEST(SplitPanel, LimitsSetBeforeTheWidgetsReachTheBar)
{
    XPanelOldSplit panel;
    // Default limits are 5 and 95.
    EXPECT_EQ(panel.getPercentMin(), 5.0f);
    EXPECT_EQ(panel.getPercentMax(), 95.0f);
    panel.setPercentMin(20.0f);
    panel.setPercentMax(70.0f);
    // Even with no widgets yet, the divider is clamped to the 70 maximum.
    panel.setPercentDevider(90.0f);
    EXPECT_EQ(panel.getPercentDevider(), 70.0f);
    // setWidgets hands the stored limits to the bar's mouse handler.
    panel.setWidgets(new QLabel, new QLabel, 50.0f);
    EXPECT_EQ(panel.getSplitter()->mouse()->getPercentMin(), 20.0f);
    EXPECT_EQ(panel.getSplitter()->mouse()->getPercentMax(), 70.0f);
    panel.setPercentDevider(1.0f);
    // 1 is below the 20 minimum and is raised to it.
    EXPECT_EQ(panel.getPercentDevider(), 20.0f);
    panel.setPercentMax(80.0f);
    // A limit changed later also reaches the existing mouse handler.
    EXPECT_EQ(panel.getSplitter()->mouse()->getPercentMax(), 80.0f);
}

TEST(SplitPanel, RemoveComponentLetsTheOtherWidgetTakeThePlace)
{
    XPanel parent(Qt::Vertical);
    auto *first = parent.add(new QLabel(QStringLiteral("first")));
    auto *second = new QLabel(QStringLiteral("second"));
    QPointer<XPanelOldSplit> split = XPanelOldSplit::split(first, second, true);
    ASSERT_TRUE(split);
    // Removing one side without deleting returns the other side, which moves into the split's
    // slot.
    EXPECT_EQ(XPanelOldSplit::removeComponent(first, false), second);
    // The emptied split panel is deleted.
    EXPECT_TRUE(split.isNull());
    EXPECT_EQ(parent.widgetAt(0), second);
    EXPECT_EQ(second->parentWidget(), &parent);
    // The removed widget is left without a parent, so the test deletes it.
    EXPECT_EQ(first->parentWidget(), nullptr);
    delete first;

    // Deleting: the removed widget goes with the split panel.
    QPointer<QLabel> gone = new QLabel;
    // second now sits directly in parent, so it can be split again.
    split = XPanelOldSplit::split(second, gone, false);
    // With true, the removed widget is deleted too.
    EXPECT_EQ(XPanelOldSplit::removeComponent(gone, true), second);
    EXPECT_TRUE(gone.isNull());
    EXPECT_TRUE(split.isNull());

    // A plain panel parent: removed, detached, no result.
    auto *plain = parent.add(new QLabel);
    // When the parent is not a split panel, the widget is only taken out and unparented, and there
    // is no survivor to return.
    EXPECT_EQ(XPanelOldSplit::removeComponent(plain, false), nullptr);
    EXPECT_FALSE(parent.containsWidget(plain));
    EXPECT_EQ(plain->parentWidget(), nullptr);
    delete plain;

    kit::LogCapture log;
    QLabel orphan;
    EXPECT_EQ(XPanelOldSplit::removeComponent(&orphan, false), nullptr);
    EXPECT_TRUE(log.hasText(QStringLiteral("XPanelSplit::removeComponent - parent == nullptr")));
}

TEST(SplitPanel, ReplaceAndWidgetReplaceTakeOppositeRoles)
{
    Split s(300);
    auto *c = new QLabel;
    // replaceWidget takes the new widget first and the old one second.
    EXPECT_TRUE(s.panel.replaceWidget(c, s.b));
    EXPECT_EQ(s.panel.getWidget2(), c);
    EXPECT_EQ(s.b->parentWidget(), nullptr);
    delete s.b;
    auto *d = new QLabel;
    // widgetReplace takes the arguments the other way round: old first, new second.
    EXPECT_TRUE(s.panel.widgetReplace(s.a, d));
    EXPECT_EQ(s.panel.getWidget1(), d);
    EXPECT_EQ(s.a->parentWidget(), nullptr);
    delete s.a;
    std::vector<QWidget *> widgets;
    // The layout order is widget1, bar, widget2.
    EXPECT_EQ(s.panel.widgetsFromLayout(widgets), 3);
    EXPECT_EQ(widgets[1], s.bar());
}

TEST(SplitPanel, DoubleClickAndContextMenuFlipAndSwap)
{
    Split s(300);
    {
        kit::LogCapture log;
        // A double-click on the bar flips the orientation; the log shows the orientation before
        // the flip.
        s.mouse(QEvent::MouseButtonDblClick, 150, Qt::LeftButton, Qt::LeftButton);
        EXPECT_FALSE(s.panel.isFlagVert());
        EXPECT_TRUE(log.hasText(QStringLiteral("SplitMouse::mouseDoubleClick, vert:true")));
    }
    // Now stacked, the first label spans the full 300 px width.
    EXPECT_EQ(s.a->geometry().width(), 300);

    // The menu runs modally: pick the entry from inside it.
    const auto pick = [&s](const QString &name) {
        // The zero timer fires inside the modal menu's own event loop, opened by the right press
        // and release below; it triggers the action found by objectName and closes the menu so
        // control returns.
        QTimer::singleShot(0, [name]() {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (QAction *action : menu->actions()) {
                    if (action->objectName() == name)
                        action->trigger();
                }
                menu->close();
            }
        });
        s.mouse(QEvent::MouseButtonPress, 150, Qt::RightButton, Qt::RightButton);
        s.mouse(QEvent::MouseButtonRelease, 150, Qt::RightButton, Qt::NoButton);
    };
    pick(QStringLiteral("qel.swap"));
    // The swap entry exchanged the two sides.
    EXPECT_EQ(s.panel.getWidget1(), s.b);
    EXPECT_EQ(s.panel.getWidget2(), s.a);
    pick(QStringLiteral("qel.split.orientation"));
    // The orientation entry flips it back to side by side.
    EXPECT_TRUE(s.panel.isFlagVert());

    // Actions built directly on the panel do the same as the menu entries.
    qel::ActionSwap swap(nullptr, QStringLiteral("swap views"), &s.panel);
    swap.trigger();
    EXPECT_EQ(s.panel.getWidget1(), s.a);
    qel::ActionOrientation flip(nullptr, QStringLiteral("swap vert/horz"), &s.panel);
    flip.trigger();
    EXPECT_FALSE(s.panel.isFlagVert());
}

TEST(SplitPanel, BadCallsAreLoggedAndRepairsKeepTheContent)
{
    kit::LogCapture log;
    XPanelOldSplit panel;
    auto *a = new QLabel;
    // The panel cannot be one of its own sides; either position is refused and logged.
    panel.setWidgets(&panel, a, 50.0f);
    panel.setWidgets(a, &panel, 50.0f);
    EXPECT_TRUE(log.hasText(QStringLiteral("XPanelSplit::setWidgets, qw1 == this")));
    EXPECT_TRUE(log.hasText(QStringLiteral("XPanelSplit::setWidgets, qw2 == this")));
    // Both refused calls added nothing.
    EXPECT_EQ(panel.countComponents(), 0);
    // setWidget2 needs a first widget, so on an empty panel it only logs.
    panel.setWidget2(a);
    EXPECT_TRUE(log.hasText(QStringLiteral("XPanelSplit::setWidget2 - 0 widgets!")));
    panel.setWidget1(a);
    // A second setWidget1 while a widget is present is logged.
    panel.setWidget1(new QLabel(&panel));
    EXPECT_TRUE(log.hasText(QStringLiteral("XPanelSplit::setWidget1 - more than 0 widgets")));
    QPointer<QLabel> b = new QLabel;
    panel.setWidget2(b);
    // a, bar and b make three.
    EXPECT_EQ(panel.countComponents(), 3);

    // The first widget leaves: the bar sits at index 0, the second survives alone.
    panel.getSplitLayout()->removeWidget(a);
    delete a;
    QPointer<QWidget> bar = panel.getSplitter();
    // With a gone, the bar leads the layout; checkSplitterLogic deletes the bar and leaves b as
    // the only widget, now widget1.
    panel.checkSplitterLogic();
    EXPECT_TRUE(bar.isNull());
    EXPECT_EQ(panel.getSplitter(), nullptr);
    EXPECT_EQ(panel.countComponents(), 1);
    EXPECT_EQ(panel.getWidget1(), b);

    panel.setWidget2(new QLabel);
    // removeAll deletes every component, b included.
    panel.removeAll();
    EXPECT_EQ(panel.countComponents(), 0);
    EXPECT_TRUE(b.isNull());
}

TEST(SplitPanel, ThousandNestedSplitsBuildAndUnwind)
{
    XPanel root(Qt::Vertical);
    QWidget *leaf = root.add(new QLabel(QStringLiteral("leaf")));
    std::vector<QWidget *> added;
    // Alternating orientation; each split wraps the leaf in a new split panel inside the previous
    // one.
    for (int i = 0; i < 1000; ++i) {
        auto *w = new QLabel;
        ASSERT_NE(XPanelOldSplit::split(leaf, w, i % 2 == 0), nullptr);
        added.push_back(w);
    }
    // Each split nests the leaf one level deeper.
    EXPECT_TRUE(qel::XTools::isPanelSplit(leaf->parentWidget()));
    EXPECT_TRUE(qel::XTools::isPanelSplit(root.widgetAt(0)));
    // Reverse order undoes the newest split first, so the survivor returned is always the leaf.
    for (auto it = added.rbegin(); it != added.rend(); ++it)
        EXPECT_EQ(XPanelOldSplit::removeComponent(*it, true), leaf);
    // After all 1000 unwinds the leaf is back in the root's first slot.
    EXPECT_EQ(root.widgetAt(0), leaf);
    EXPECT_EQ(leaf->parentWidget(), &root);
}
