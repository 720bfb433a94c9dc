#include "kit/HangGuard.h"
#include "kit/PrintQString.h"
#include "kit/gui/EndedLists.h"

#include "qel/vistra/FlowLayout.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XScrollArea.h"
#include "qel/vistra/XScrollPanelVertical.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XVScrollPanel.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <vector>

using qel::XPanel;
using qel::XScrollArea;
using qel::XScrollPanelVertical;
using qel::XVScrollPanel;

namespace {

// A tile of a fixed size.
QWidget *tile(int w, int h)
{
    auto *t = new QWidget;
    t->setFixedSize(w, h);
    return t;
}

// A shown list of `count` tiles of 30 px, no spacing, in a 200 x 300 panel
// without frame.
struct List
{
    std::unique_ptr<XVScrollPanel> panel = std::make_unique<XVScrollPanel>();
    std::vector<QWidget *> tiles;
    explicit List(int count)
    {
        panel->set_no_frame_scroll_area();
        panel->panelChildren()->setMargins(0, 0, 0, 0)->setSpacing(0);
        for (int i = 0; i < count; ++i)
            tiles.push_back(panel->panelChildren()->add(tile(150, 30)));
        panel->resize(200, 300);
    }
    QScrollBar *bar() const { return panel->scrollArea()->verticalScrollBar(); }
    bool show()
    {
        panel->show();
        return QTest::qWaitForWindowExposed(panel.get(), kit::kHangGuardMs);
    }
};

TEST(XScrollArea, ThrottledScrollNotification)
{
    List list(40);
    ASSERT_TRUE(list.show());
    XScrollArea *area = list.panel->scrollArea();
    int scrolled = 0;
    area->listenerScrolled += [&scrolled]() { ++scrolled; };

    // 0 after a non-zero value stops the ticks: the next step fires at once.
    area->setBetweenEvents(100);
    area->setBetweenEvents(0);
    EXPECT_EQ(area->betweenEvents(), 0u);
    list.bar()->setValue(10);
    EXPECT_EQ(scrolled, 1);

    // Ten steps within one period fire once, at the next tick.
    area->setBetweenEvents(100);
    for (int i = 1; i <= 10; ++i)
        list.bar()->setValue(10 + 5 * i);
    EXPECT_EQ(scrolled, 1);
    ASSERT_TRUE(QTest::qWaitFor([&]() { return scrolled == 2; }, kit::kHangGuardMs)) << scrolled;
    // Quiet ticks fire nothing.
    QTest::qWait(250);
    EXPECT_EQ(scrolled, 2);
}

TEST(XVScrollPanel, InnerPanelGivenOrMade)
{
    auto *inner = new XPanel(Qt::Horizontal);
    XVScrollPanel given(inner);
    EXPECT_EQ(given.panelChildren(), inner);
    EXPECT_EQ(given.scrollArea()->widget(), inner);
    EXPECT_TRUE(given.scrollArea()->widgetResizable());
    EXPECT_EQ(given.countChildren(), 1);
    EXPECT_EQ(given.toString(), "XVScrollPanel");

    XVScrollPanel made;
    ASSERT_NE(made.panelChildren(), nullptr);
    EXPECT_TRUE(made.panelChildren()->isVertical());
    EXPECT_EQ(made.scrollArea()->widget(), made.panelChildren());
    EXPECT_EQ(made.set_args(qel::GROWABLE), &made);
    EXPECT_EQ(made.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    made.set_no_frame_scroll_area();
    EXPECT_EQ(made.scrollArea()->frameShape(), QFrame::NoFrame);
}

TEST(XVScrollPanel, LastElementRequestScrollsToTheEndOnce)
{
    List list(5);
    ASSERT_TRUE(list.show());
    list.panel->setLastElementVisible();
    for (int i = 0; i < 20; ++i)
        list.panel->panelChildren()->add(tile(150, 30));
    ASSERT_TRUE(QTest::qWaitFor([&]() { return list.bar()->maximum() > 0; }, kit::kHangGuardMs));
    ASSERT_TRUE(QTest::qWaitFor([&]() { return list.bar()->value() == list.bar()->maximum(); }, kit::kHangGuardMs))
        << list.bar()->value();
    const int end = list.bar()->value();

    // The request is used up: a later range change leaves the bar.
    for (int i = 0; i < 10; ++i)
        list.panel->panelChildren()->add(tile(150, 30));
    ASSERT_TRUE(QTest::qWaitFor([&]() { return list.bar()->maximum() > end; }, kit::kHangGuardMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(list.bar()->value(), end);
}

TEST(XVScrollPanel, BothRequestsEndAtTheStart)
{
    List list(25);
    ASSERT_TRUE(list.show());
    ASSERT_TRUE(QTest::qWaitFor([&]() { return list.bar()->maximum() > 100; }, kit::kHangGuardMs));
    list.bar()->setValue(100);
    list.panel->setFirstElementVisible();
    list.panel->setLastElementVisible();
    const int before = list.bar()->maximum();
    list.panel->panelChildren()->add(tile(150, 30));
    ASSERT_TRUE(QTest::qWaitFor([&]() { return list.bar()->maximum() > before; }, kit::kHangGuardMs));
    EXPECT_EQ(list.bar()->value(), 0);

    // Both flags are cleared.
    list.bar()->setValue(50);
    const int again = list.bar()->maximum();
    list.panel->panelChildren()->add(tile(150, 30));
    ASSERT_TRUE(QTest::qWaitFor([&]() { return list.bar()->maximum() > again; }, kit::kHangGuardMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(list.bar()->value(), 50);
}

TEST(XVScrollPanel, VisibleComponentsAreTheTilesInView)
{
    List list(30);
    EXPECT_TRUE(list.panel->get_visible_components().empty());
    ASSERT_TRUE(list.show());
    ASSERT_TRUE(QTest::qWaitFor([&]() { return list.bar()->maximum() > 0; }, kit::kHangGuardMs));

    const auto tilesShown = [&list]() {
        std::set<QWidget *> shown;
        for (QWidget *w : list.panel->get_visible_components())
            if (std::find(list.tiles.begin(), list.tiles.end(), w) != list.tiles.end())
                shown.insert(w);
        return shown;
    };
    const auto tilesExpected = [&list]() {
        // The viewport's rectangle in the inner panel's coordinates.
        QWidget *viewport = list.panel->scrollArea()->viewport();
        const QRect view(list.panel->panelChildren()->mapFrom(viewport, QPoint(0, 0)), viewport->size());
        std::set<QWidget *> expected;
        for (QWidget *t : list.tiles)
            if (t->geometry().intersects(view))
                expected.insert(t);
        return expected;
    };

    // A view of h pixels over 30 px tiles from the top: ceil(h / 30) tiles.
    const int h = list.panel->scrollArea()->viewport()->height();
    ASSERT_LT(h, 30 * 30);
    EXPECT_EQ(tilesShown(), tilesExpected());
    EXPECT_EQ(tilesShown().size(), size_t((h + 29) / 30));
    // The area's own parts are listed too.
    const std::vector<QWidget *> all = list.panel->get_visible_components();
    EXPECT_NE(std::find(all.begin(), all.end(), list.panel->scrollArea()->viewport()), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), list.panel->panelChildren()), all.end());

    // Half a tile down: the rows 45 .. 45 + h - 1.
    list.bar()->setValue(45);
    EXPECT_EQ(tilesShown(), tilesExpected());
    EXPECT_EQ(tilesShown().size(), size_t((44 + h) / 30));
    EXPECT_EQ(tilesShown().count(list.tiles[0]), 0u);

    list.panel->hide();
    EXPECT_TRUE(list.panel->get_visible_components().empty());
}

// Runs the posted calls due within `ms`: a call posted now with a longer
// delay runs after them.
void settle(unsigned ms)
{
    bool passed = false;
    qel::XTools::run_in_gui_thread([&passed]() { passed = true; }, ms);
    ASSERT_TRUE(QTest::qWaitFor([&]() { return passed; }, kit::kHangGuardMs));
}

TEST(XVScrollPanel, ScrollAndResizeFireViewChanged)
{
    List list(30);
    int changed = 0;
    list.panel->listenerViewChanged += [&changed]() { ++changed; };
    ASSERT_TRUE(list.show());
    // The resizes of the first showing, 50 ms later.
    ASSERT_TRUE(QTest::qWaitFor([&]() { return changed >= 1; }, kit::kHangGuardMs));
    settle(80);
    changed = 0;
    list.bar()->setValue(30);
    EXPECT_EQ(changed, 1);
    list.panel->resize(220, 320);
    EXPECT_EQ(changed, 1);
    ASSERT_TRUE(QTest::qWaitFor([&]() { return changed == 2; }, kit::kHangGuardMs)) << changed;
}

TEST(XVScrollPanel, DestroyedBeforeTheDelayedNotification)
{
    int fired = 0;
    {
        List list(3);
        list.panel->listenerViewChanged += [&fired]() { ++fired; };
        ASSERT_TRUE(list.show());
        settle(80);
        fired = 0;
        list.panel->resize(250, 250);
    }
    // The panel's call comes due on a dead panel and does nothing.
    settle(80);
    EXPECT_EQ(fired, 0);
}

TEST(XScrollPanelVertical, PanelKeepsTheStackedSize)
{
    XScrollPanelVertical scroll;
    EXPECT_EQ(scroll.toString(), "XScrollPanelVertical");
    XPanel *panel = scroll.getPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(scroll.widget(), panel);
    scroll.ensureLastWidgetIsVisible(); // no children: nothing
    std::vector<QWidget *> rows;
    for (int i = 0; i < 20; ++i)
        rows.push_back(panel->add(tile(120, 25)));
    EXPECT_EQ(panel->size(), panel->sizeOfVerticalContents());
    EXPECT_EQ(panel->minimumSize(), panel->maximumSize());

    scroll.resize(200, 150);
    scroll.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scroll, kit::kHangGuardMs));
    EXPECT_TRUE(rows.back()->visibleRegion().isEmpty());
    scroll.ensureLastWidgetIsVisible();
    QCoreApplication::processEvents();
    EXPECT_FALSE(rows.back()->visibleRegion().isEmpty());
    EXPECT_TRUE(rows.front()->visibleRegion().isEmpty());
}

TEST(XPanel, FlowLayoutWrapsTheChildren)
{
    XPanel panel(Qt::Horizontal);
    QWidget *old = panel.add(tile(10, 10));
    EXPECT_EQ(panel.set_flow_layout(), &panel);
    EXPECT_NE(dynamic_cast<qel::FlowLayout *>(panel.layout()), nullptr);
    EXPECT_FALSE(panel.isHorizontal());
    // The old child stays a child, outside the new layout.
    EXPECT_EQ(old->parentWidget(), &panel);
    EXPECT_EQ(panel.countChildren(), 0);

    panel.setMargins(0, 0, 0, 0);
    QWidget *tiles[3];
    for (QWidget *&t : tiles)
        t = panel.add(tile(40, 16));
    panel.layout()->setGeometry(QRect(0, 0, 100, 200));
    EXPECT_EQ(tiles[0]->y(), tiles[1]->y());
    EXPECT_GT(tiles[1]->x(), tiles[0]->x());
    EXPECT_GT(tiles[2]->y(), tiles[0]->y());
    EXPECT_EQ(tiles[2]->x(), 0);
}

} // namespace

// A shown, empty list of 200 x 300 without frame, filled in parts with tiles
// of 40 x 30 that count how many were made. A long list's tiles are gone
// before the next test.
struct PartList
{
    std::unique_ptr<XVScrollPanel> panel = std::make_unique<XVScrollPanel>();
    kit::EndedLists ended{panel.get()};
    int made = 0;
    int filled = 0;
    PartList()
    {
        panel->set_no_frame_scroll_area();
        panel->panelChildren()->set_flow_layout();
        panel->panelChildren()->setMargins(0, 0, 0, 0);
        panel->listenerFilled += [this]() { ++filled; };
        panel->resize(200, 300);
    }
    ~PartList()
    {
        panel.reset();
        EXPECT_TRUE(ended.waitGone());
    }
    std::function<QWidget *(std::size_t)> maker(const QString &prefix)
    {
        return [this, prefix](std::size_t i) {
            ++made;
            QWidget *t = tile(40, 30);
            t->setObjectName(prefix + QString::number(i));
            return t;
        };
    }
    QScrollBar *bar() const { return panel->scrollArea()->verticalScrollBar(); }
    QStringList names() const
    {
        QStringList out;
        for (int i = 0; i < panel->panelChildren()->countChildren(); ++i)
            out << panel->panelChildren()->widgetAt(i)->objectName();
        return out;
    }
};

TEST(XVScrollPanel, FillInPartsMakesTheViewFirstAndTheRestFromTheEventLoop)
{
    PartList list;
    list.panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.panel.get(), kit::kHangGuardMs));
    list.panel->add_in_parts(3000, list.maker(QStringLiteral("a")));
    // On return the view is covered: its last row lies below the view's end.
    ASSERT_TRUE(list.panel->is_filling());
    EXPECT_LT(list.made, 3000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QWidget *viewport = list.panel->scrollArea()->viewport();
    XPanel *inner = list.panel->panelChildren();
    QWidget *last = inner->widgetAt(inner->countChildren() - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_GE(last->geometry().bottom(), viewport->height() - 1);
    EXPECT_EQ(list.filled, 0);

    // Appended while the first fill runs: after it, in order.
    list.panel->add_in_parts(2, list.maker(QStringLiteral("b")));
    ASSERT_TRUE(QTest::qWaitFor([&]() { return list.filled > 0; }, kit::kHangGuardMs));
    EXPECT_EQ(list.filled, 1);
    EXPECT_FALSE(list.panel->is_filling());
    const QStringList names = list.names();
    ASSERT_EQ(names.size(), 3002);
    EXPECT_EQ(names.front(), "a0");
    EXPECT_EQ(names[2999], "a2999");
    EXPECT_EQ(names[3000], "b0");
    EXPECT_EQ(names.back(), "b1");
    // The flow's height sets the scroll range.
    ASSERT_TRUE(QTest::qWaitFor([&]() { return list.bar()->maximum() > 300 * 30 / 5; }, kit::kHangGuardMs));

    // Nothing to make: filled at once.
    list.panel->add_in_parts(0, list.maker(QStringLiteral("c")));
    EXPECT_EQ(list.filled, 2);
}

TEST(XVScrollPanel, ClearOrEndDuringAFillStopsIt)
{
    PartList list;
    list.panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.panel.get(), kit::kHangGuardMs));
    list.panel->add_in_parts(5000, list.maker(QStringLiteral("a")));
    ASSERT_TRUE(list.panel->is_filling());
    list.panel->clear_widgets();
    EXPECT_FALSE(list.panel->is_filling());
    EXPECT_EQ(list.panel->panelChildren()->countChildren(), 0);
    const int made = list.made;
    // A new fill after the clear is the only one that goes on.
    list.panel->add_in_parts(3, list.maker(QStringLiteral("b")));
    ASSERT_TRUE(QTest::qWaitFor([&]() { return list.filled > 0; }, kit::kHangGuardMs));
    settle(20);
    EXPECT_EQ(list.made, made + 3);
    EXPECT_EQ(list.names(), QStringList({"b0", "b1", "b2"}));

    // The panel goes while it fills: its next part never runs.
    list.panel->add_in_parts(5000, list.maker(QStringLiteral("c")));
    ASSERT_TRUE(list.panel->is_filling());
    const int before = list.made;
    list.panel.reset();
    settle(20);
    EXPECT_EQ(list.made, before);
}

// The list of a hidden panel is made in parts all the same.
TEST(XVScrollPanel, FillOfAHiddenPanelEnds)
{
    PartList list;
    list.panel->add_in_parts(500, list.maker(QStringLiteral("a")));
    ASSERT_TRUE(QTest::qWaitFor([&]() { return list.filled > 0; }, kit::kHangGuardMs));
    EXPECT_EQ(list.names().size(), 500);
}

// A short list's widgets go with the panel; a long list's leave the window
// with it and are deleted afterwards from the event loop, every one of them.
TEST(XVScrollPanel, EndedListDeletesItsWidgets)
{
    for (const std::size_t count : {std::size_t(3), std::size_t(400)}) {
        SCOPED_TRACE(count);
        PartList list;
        list.panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.panel.get(), kit::kHangGuardMs));
        list.panel->add_in_parts(count, list.maker(QStringLiteral("a")));
        ASSERT_TRUE(QTest::qWaitFor([&]() { return list.filled > 0; }, kit::kHangGuardMs));
        std::vector<QPointer<QWidget>> tiles;
        for (int i = 0; i < list.panel->panelChildren()->countChildren(); ++i)
            tiles.emplace_back(list.panel->panelChildren()->widgetAt(i));
        ASSERT_EQ(tiles.size(), count);
        list.panel.reset();
        for (const QPointer<QWidget> &tile : tiles)
            EXPECT_TRUE(tile.isNull() || !tile->isVisible());
        if (count == 3) {
            EXPECT_TRUE(std::all_of(tiles.begin(), tiles.end(), [](const QPointer<QWidget> &t) { return t.isNull(); }));
        }
        EXPECT_TRUE(QTest::qWaitFor(
            [&]() {
                return std::all_of(tiles.begin(), tiles.end(), [](const QPointer<QWidget> &t) { return t.isNull(); });
            },
            kit::kHangGuardMs));
    }
}
