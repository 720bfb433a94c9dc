/*
 * Tests Panel layouts and ContentPanel, a panel tree painted over an XView2D host that receives
 * the host's mouse events. Panel sizes and places its visible children through a horizontal or
 * vertical Layout with a distance and margins. ContentPanel adds a position and size in the host,
 * an optional resizeHandler that sets them, hover and press tracking for clicks, and ownership of
 * its tree. The Overlay fixture builds a content panel holding a row of two buttons above a label
 * and counts clicks. Tests show the host, send mouse events at component centres mapped to host
 * coordinates, and read bounds, hover and pixels.
 */
#include "LWTestKit.h"

#include "kit/LogCapture.h"
#include "qel/Logger.h"
#include "qel/vistra/lw/LayoutHorz.h"
#include "qel/vistra/lw/LayoutVert.h"

#include <gtest/gtest.h>

namespace {

using qel::LW::Button;
using qel::LW::Component;
using qel::LW::ContentPanel;
using qel::LW::Label;
using qel::LW::Layout;
using qel::LW::Panel;

TEST(LWPanel, PreferredSizeCountsADistanceAfterEveryChildButTheLast)
{
    struct Row
    {
        const char *name;
        bool vertical;
        std::vector<bool> visible;
        QSize expected;
    };
    // Boxes 30x20, 40x25, 50x10; distance 7; margins 1, 2, 3, 4.
    const Row rows[] = {
        {"all horizontal", false, {true, true, true}, QSize(1 + 30 + 7 + 40 + 7 + 50 + 3, 25 + 2 + 4)},
        {"middle hidden", false, {true, false, true}, QSize(1 + 30 + 7 + 50 + 3, 20 + 2 + 4)},
        // The hidden last child still counts: the distance after the second stays.
        {"last hidden", false, {true, true, false}, QSize(1 + 30 + 7 + 40 + 7 + 3, 25 + 2 + 4)},
        {"all vertical", true, {true, true, true}, QSize(50 + 1 + 3, 2 + 20 + 7 + 25 + 7 + 10 + 4)},
        {"vertical, last hidden", true, {true, true, false}, QSize(40 + 1 + 3, 2 + 20 + 7 + 25 + 7 + 4)},
        {"none visible", false, {false, false, false}, QSize(1 + 3, 2 + 4)},
    };
    // The box sizes used by every row of the table above, in the same order.
    const QSize sizes[] = {QSize(30, 20), QSize(40, 25), QSize(50, 10)};
    for (const Row &row : rows) {
        Panel p;
        if (row.vertical)
            p.setLayoutVert(7, QMargins(1, 2, 3, 4));
        else
            p.setLayoutHorz(7, QMargins(1, 2, 3, 4));
        std::vector<std::unique_ptr<Box>> boxes;
        for (int i = 0; i < 3; ++i) {
            boxes.push_back(std::make_unique<Box>(sizes[i]));
            // add returns the child, so its visibility is set in the same expression.
            p.add(boxes.back().get())->set_visible(row.visible[std::size_t(i)]);
        }
        // Worked example: all horizontal and visible gives 1 + 30 + 7 + 40 + 7 + 50 + 3 = 138 wide
        // and 25 + 2 + 4 = 31 high. A hidden middle child drops its size and one distance; a
        // hidden last child keeps the distance after the second.
        EXPECT_EQ(p.prefSize(), row.expected) << row.name;
    }
}

TEST(LWPanel, LayoutPlacesVisibleChildrenAndSharesExtraRoom)
{
    Panel p;
    p.setLayoutHorz(5, QMargins(2, 3, 4, 6));
    Box a(QSize(10, 10));
    Box hidden(QSize(99, 99));
    Box b(QSize(20, 15));
    Panel sub;
    sub.setLayoutVert(0, QMargins(0, 0, 0, 0));
    Box inner(QSize(8, 8));
    sub.add(&inner)->set_can_grow_width(true);
    p.add(&a);
    p.add(&hidden)->set_visible(false);
    p.add(&b)->set_can_grow_width(true)->set_can_grow_height(true);
    p.add(&sub);
    EXPECT_EQ(p.count_can_grow_width(), 2); // b and, inside the sub-panel, inner
    EXPECT_EQ(p.count_can_grow_height(), 1);

    // The expected bounds show b at 24x18, its 20x15 plus the 4x3 passed here, while a, which does
    // not grow, keeps 10x10 at the margins' corner (2,3).
    p.do_layout(QSize(4, 3));
    EXPECT_EQ(a.bounds(), QRect(2, 3, 10, 10));
    // b starts after a and one distance, 2 + 10 + 5 = 17; the hidden box takes neither room nor a
    // distance.
    EXPECT_EQ(b.bounds(), QRect(2 + 10 + 5, 3, 24, 18));
    // The sub-panel is widened by what its growing child took; it does not grow itself.
    EXPECT_EQ(sub.bounds(), QRect(17 + 24 + 5, 3, 8 + 4, 8));
    EXPECT_EQ(inner.bounds(), QRect(0, 0, 12, 8));
    // Hidden children are not placed, so their bounds stay null.
    EXPECT_TRUE(hidden.bounds().isNull());

    sub.set_visible(false);
    // Once the sub-panel is hidden, its growing child no longer counts.
    EXPECT_EQ(p.count_can_grow_width(), 1);
    p.setDistance(1);
    EXPECT_EQ(p.layout()->distance(), 1);
}

TEST(LWPanel, LayoutReplacementAndSetArgs)
{
    kit::LogCapture log;
    Panel p;
    // setLayoutHorz returns the new layout, owned by the panel.
    Layout *first = p.setLayoutHorz(3, QMargins(1, 1, 1, 1));
    EXPECT_NE(dynamic_cast<qel::LW::LayoutHorz *>(first), nullptr);
    EXPECT_EQ(first->owner(), &p);
    // LAYOUT_HORZ_1 keeps a horizontal layout and sets its distance to 9.
    p.setArgs(Layout::LAYOUT_HORZ_1, 9, QMargins(2, 2, 2, 2));
    EXPECT_NE(dynamic_cast<qel::LW::LayoutHorz *>(p.layout()), nullptr);
    EXPECT_EQ(p.layout()->distance(), 9);
    Layout *kept = p.layout();

    // Type 2 is not supported: the layout and its distance stay, the margins still change, and an
    // error is logged.
    p.setArgs(static_cast<Layout::TypeLayout>(2), 4, QMargins(5, 5, 5, 5));
    EXPECT_EQ(p.layout(), kept);
    EXPECT_EQ(p.layout()->distance(), 9);
    EXPECT_EQ(p.margins(), QMargins(5, 5, 5, 5));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("Panel::setArgs, layout <2>  not supported")));

    // A layout built with no owner takes the panel as its owner when it is set.
    auto *vert = new qel::LW::LayoutVert(nullptr);
    EXPECT_EQ(p.setLayout(vert), vert);
    EXPECT_EQ(vert->owner(), &p);
    EXPECT_EQ(p.setArgs(QStringLiteral("row"))->getName(), QStringLiteral("row"));
    EXPECT_EQ(p.setArgs(QMargins(0, 1, 2, 3))->margins(), QMargins(0, 1, 2, 3));
}

// A content panel of two growing buttons over a view.
struct Overlay
{
    HostView host;
    // These are raw pointers: once add_event_dispatcher hands the content panel to the host, the
    // host deletes it and the panel deletes its tree, as the deletion test below shows.
    ContentPanel *cp = new ContentPanel(&host);
    Button *left = new Button(QStringLiteral("left"));
    Button *right = new Button(QStringLiteral("right"));
    Label *label = new Label(QStringLiteral("label"));
    Panel *row = new Panel;
    int leftClicks = 0;
    int rightClicks = 0;
    int rowClicks = 0;

    Overlay()
    {
        cp->setFont(pinnedFont());
        cp->setLayoutVert(4, QMargins(5, 5, 5, 5));
        row->setLayoutHorz(4, QMargins(0, 0, 0, 0));
        cp->add(row);
        row->add(left);
        row->add(right);
        cp->add(label);
        left->listenerClicked += [this] { ++leftClicks; };
        right->listenerClicked += [this] { ++rightClicks; };
        row->listenerClicked += [this] { ++rowClicks; };
        // Registered once the tree is complete.
        host.add_event_dispatcher(cp);
    }
};

TEST(LWContentPanel, WithoutHandlerItSitsBottomRight)
{
    HostView host;
    auto *cp = new ContentPanel(&host);
    cp->setLayoutHorz(0, QMargins(0, 0, 0, 0));
    cp->add(new Box(QSize(100, 50)));
    host.add_event_dispatcher(cp);
    ASSERT_TRUE(showAt(host, 300, 200));
    // With no resizeHandler the panel sits at the bottom right with a 10-pixel gap: 300 - 100 - 10
    // = 190 and 200 - 50 - 10 = 140.
    EXPECT_EQ(cp->panelPos(), QPoint(190, 140));
    EXPECT_EQ(cp->panelSize(), QSize(100, 50));
    EXPECT_EQ(cp->bounds(), QRect(0, 0, 100, 50));
    EXPECT_EQ(cp->host(), &host);
}

TEST(LWContentPanel, SpareRoomIsSharedAmongGrowingChildren)
{
    HostView host;
    auto *cp = new ContentPanel(&host);
    cp->setLayoutHorz(0, QMargins(0, 0, 0, 0));
    auto *a = cp->add(new Box(QSize(30, 20)));
    auto *b = cp->add(new Box(QSize(30, 20)));
    auto *c = cp->add(new Box(QSize(30, 20)));
    a->set_can_grow_width(true);
    c->set_can_grow_width(true);
    int handlerCalls = 0;
    // The handler widens the panel by 21 pixels beyond its preferred 90x20 and moves it to (7,8).
    cp->resizeHandler = [&handlerCalls](ContentPanel *panel, const QSize &) {
        ++handlerCalls;
        panel->setPanelSize(panel->prefSize() + QSize(21, 0));
        panel->setPanelPos(QPoint(7, 8));
    };
    host.add_event_dispatcher(cp);
    ASSERT_TRUE(showAt(host, 300, 200));
    // The handler runs at least once when the host is shown and sized.
    EXPECT_GE(handlerCalls, 1);
    EXPECT_EQ(cp->panelPos(), QPoint(7, 8));
    // The 21 spare pixels are shared by a and c, the two growing boxes, at 10 each; b stays 30 and
    // the panel is 90 + 21 = 111 wide.
    EXPECT_EQ(a->bounds(), QRect(0, 0, 40, 20));
    EXPECT_EQ(b->bounds(), QRect(40, 0, 30, 20));
    EXPECT_EQ(c->bounds(), QRect(70, 0, 40, 20));
    EXPECT_EQ(cp->bounds(), QRect(0, 0, 111, 20));

    // A stored size below 2 lays the panel out at its preferred size.
    cp->resizeHandler = nullptr;
    cp->setPanelSize(QSize(1, 1));
    cp->do_layout();
    // 90 is three 30-pixel boxes with a distance of 0.
    EXPECT_EQ(cp->bounds(), QRect(0, 0, 90, 20));
}

TEST(LWContentPanel, PressAndReleaseOnTheSameComponentClickIt)
{
    Overlay o;
    ASSERT_TRUE(showAt(o.host, 400, 300));
    const QPoint l = centreInHost(*o.cp, o.left);
    const QPoint r = centreInHost(*o.cp, o.right);

    // click sends a press and then a release at the same point.
    click(o.host, l);
    EXPECT_EQ(o.leftClicks, 1);
    EXPECT_EQ(o.cp->pressed(), nullptr);
    EXPECT_EQ(o.cp->hovered(), o.left);
    EXPECT_TRUE(o.left->is_hoover());
    // Nothing here eats mouse events: the view saw the press as well.
    EXPECT_EQ(o.host.presses, 1);

    // Press on left, release on right: no click anywhere, the press is cleared and the hover moves
    // to right.
    sendMouse(o.host, QEvent::MouseButtonPress, l);
    EXPECT_EQ(o.cp->pressed(), o.left);
    sendMouse(o.host, QEvent::MouseButtonRelease, r, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(o.leftClicks, 1);
    EXPECT_EQ(o.rightClicks, 0);
    EXPECT_EQ(o.cp->pressed(), nullptr);
    EXPECT_EQ(o.cp->hovered(), o.right);
    EXPECT_FALSE(o.left->is_hoover());

    // Pressed inside, released outside, then released inside: no click.
    sendMouse(o.host, QEvent::MouseButtonPress, r);
    sendMouse(o.host, QEvent::MouseButtonRelease, QPoint(2, 2), Qt::LeftButton, Qt::NoButton);
    sendMouse(o.host, QEvent::MouseButtonRelease, r, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(o.rightClicks, 0);

    // A double click only updates the hover.
    sendMouse(o.host, QEvent::MouseButtonDblClick, r);
    EXPECT_EQ(o.cp->hovered(), o.right);
}

TEST(LWContentPanel, AClickOnALabelReachesItsPanel)
{
    Overlay o;
    int cpClicks = 0;
    o.cp->listenerClicked += [&cpClicks] { ++cpClicks; };
    int labelClicks = 0;
    o.label->listenerClicked += [&labelClicks] { ++labelClicks; };
    ASSERT_TRUE(showAt(o.host, 400, 300));
    click(o.host, centreInHost(*o.cp, o.label));
    // The label takes no clicks itself; the click goes to its enclosing content panel.
    EXPECT_EQ(labelClicks, 0);
    EXPECT_EQ(cpClicks, 1);
    // A click between the two buttons reaches the row panel.
    const QPoint between(o.cp->panelPos().x() + o.row->bounds().left() + o.left->bounds().right() + 2,
        centreInHost(*o.cp, o.left).y());
    click(o.host, between);
    EXPECT_EQ(o.rowClicks, 1);
    EXPECT_EQ(o.leftClicks + o.rightClicks, 0);
}

TEST(LWContentPanel, MovingOutClearsTheHover)
{
    Overlay o;
    ASSERT_TRUE(showAt(o.host, 400, 300));
    moveTo(o.host, centreInHost(*o.cp, o.right));
    EXPECT_EQ(o.cp->hovered(), o.right);
    EXPECT_TRUE(o.right->is_hoover());
    moveTo(o.host, centreInHost(*o.cp, o.left));
    EXPECT_FALSE(o.right->is_hoover());
    EXPECT_TRUE(o.left->is_hoover());
    // (3,3) lies outside the panel, which sits at the bottom right.
    moveTo(o.host, QPoint(3, 3));
    EXPECT_EQ(o.cp->hovered(), nullptr);
    EXPECT_FALSE(o.left->is_hoover());
}

TEST(LWContentPanel, ConsumingFollowsTheTargetAndVisibility)
{
    HostView host;
    auto *cp = new ContentPanel(&host);
    cp->setLayoutHorz(0, QMargins(0, 0, 0, 0));
    cp->add(new EatingBox(QSize(60, 40)));
    host.add_event_dispatcher(cp);
    ASSERT_TRUE(showAt(host, 300, 200));
    // 30,20 is the middle of the 60x40 eating box.
    const QPoint inside = cp->panelPos() + QPoint(30, 20);

    sendMouse(host, QEvent::MouseButtonPress, inside);
    // The eating box keeps the press from the view; a press outside the panel reaches the view.
    EXPECT_EQ(host.presses, 0);
    sendMouse(host, QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_EQ(host.presses, 1);

    // A hidden panel consumes nothing, so the view gets the press.
    cp->set_visible(false);
    sendMouse(host, QEvent::MouseButtonPress, inside);
    EXPECT_EQ(host.presses, 2);
    cp->set_visible(true);

    QResizeEvent resize(QSize(300, 200), QSize(300, 200));
    // handle_event returns false for a resize, for other event types and for null: none of them is
    // consumed.
    EXPECT_FALSE(cp->handle_event(&resize));
    QEvent other(QEvent::FocusIn);
    EXPECT_FALSE(cp->handle_event(&other));
    EXPECT_FALSE(cp->handle_event(nullptr));
}

TEST(LWContentPanel, TheHostDeletesItsPanelsAndEachPanelItsTree)
{
    int deleted = 0;
    {
        HostView host;
        auto *cp = new ContentPanel(&host);
        cp->setLayoutVert(0, QMargins(0, 0, 0, 0));
        auto *sub = cp->add(new Panel);
        sub->setLayoutHorz(0, QMargins(0, 0, 0, 0));
        sub->add(new Box(QSize(5, 5), &deleted));
        sub->add(new Box(QSize(5, 5), &deleted));
        cp->add(new Box(QSize(5, 5), &deleted));
        host.add_event_dispatcher(cp);
        auto *second = new ContentPanel(&host);
        second->setLayoutVert(0, QMargins(0, 0, 0, 0));
        second->add(new Box(QSize(5, 5), &deleted));
        host.add_event_dispatcher(second);
    }
    // Four boxes, two in sub, one in cp and one in second, are all freed with the host.
    EXPECT_EQ(deleted, 4);

    // A plain panel never deletes what it was given.
    Box kept(QSize(1, 1), &deleted);
    {
        Panel p;
        p.add(&kept);
    }
    EXPECT_EQ(deleted, 4);
}

TEST(LWContentPanel, OnlyContentPanelsArePaintedOverTheView)
{
    struct Other : qel::XEventDispatcher
    {
        bool dispatchEvent(QWidget *, QEvent *) override { return false; }
    };
    HostView host;
    // A dispatcher that is not a content panel, registered first, must not be painted.
    host.add_event_dispatcher(new Other);
    auto *cp = new ContentPanel(&host);
    cp->setArgs(QColor(Qt::green), QColor(Qt::black), QColor(Qt::black), 0, Qt::SolidLine);
    cp->setLayoutHorz(0, QMargins(6, 6, 6, 6));
    cp->add(new Box(QSize(40, 30)));
    host.add_event_dispatcher(cp);
    host.set_standard_grid(10, 1000);
    ASSERT_TRUE(showAt(host, 300, 200));
    // On the panel's own background, in its margin.
    const QPoint inPanel = cp->panelPos() + QPoint(3, 20);
    auto pixel = [&host](QPoint p) { return grabImage(host).pixelColor(p); };
    EXPECT_EQ(pixel(inPanel), QColor(Qt::green));

    // Zooming and dragging move the grid and contents, not the overlay.
    for (int i = 0; i < 3; ++i)
        host.on_zoom(true, false);
    sendMouse(host, QEvent::MouseButtonPress, QPoint(20, 20));
    sendMouse(host, QEvent::MouseMove, QPoint(45, 37), Qt::NoButton, Qt::LeftButton);
    sendMouse(host, QEvent::MouseButtonRelease, QPoint(45, 37), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(pixel(inPanel), QColor(Qt::green));
    cp->set_visible(false);
    // Hiding the panel removes its green background from the view.
    EXPECT_NE(pixel(inPanel), QColor(Qt::green));
}

TEST(LWContentPanel, DeepTreesRouteAndQuery)
{
    Overlay o;
    Panel *p = o.cp;
    QString path = QStringLiteral("/ContentPanel");
    // Fifty nested panels named 0 to 49; each level adds Panel@name to the query path.
    for (int depth = 0; depth < 50; ++depth) {
        auto *child = p->add(new Panel);
        child->setLayoutVert(0, QMargins(1, 1, 1, 1));
        child->setName(QString::number(depth));
        path += QStringLiteral("/Panel@") + QString::number(depth);
        p = child;
    }
    auto *deep = p->add(new Button(QStringLiteral("deep")));
    deep->setName(QStringLiteral("deep"));
    int clicks = 0;
    deep->listenerClicked += [&clicks] { ++clicks; };
    ASSERT_TRUE(showAt(o.host, 800, 600));
    // query walks the path down from the content panel, and createQuery builds the same path up
    // from the button.
    EXPECT_EQ(o.cp->query(path + QStringLiteral("/Button@deep")), deep);
    EXPECT_EQ(deep->createQuery(), path + QStringLiteral("/Button@deep"));
    click(o.host, centreInHost(*o.cp, deep));
    EXPECT_EQ(clicks, 1);
    // dump and grab must run through all fifty levels.
    o.cp->dump(0, true);
    o.host.grab();
}

} // namespace
