/*
 * Tests XPanel, a layout-holding frame, across building, adding, removing, reordering and querying
 * children, and across walking nested panels, size and text output, debug painting, event
 * listeners and timed background changes. Most tests build a panel, change it through its API,
 * then compare child order through childNames, listener counts and log lines captured by
 * kit::LogCapture. Only items held by the panel's layout count as children, so spacer items show
 * up as gaps, and widgets taken out of the layout may still be Qt children. The fatal-add test
 * runs itself as a child process and checks the exit code and output.
 */
#include "kit/ChildProcess.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/LogMessage.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTools.h"

#include <gtest/gtest.h>

#include <QBoxLayout>
#include <QCoreApplication>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QTest>

#include <limits>
#include <memory>

using qel::XPanel;

namespace {

// Object names of the layout items in order, with "-" for items that hold no widget, such as
// spacers.
QStringList childNames(const XPanel &panel)
{
    QStringList names;
    for (int i = 0; i < panel.countChildren(); ++i) {
        QWidget *w = panel.widgetAt(i);
        names << (w ? w->objectName() : QStringLiteral("-"));
    }
    return names;
}

// A label whose text and object name are both name, so childNames can identify it.
QLabel *named(const QString &name)
{
    auto *label = new QLabel(name);
    label->setObjectName(name);
    return label;
}

// Passed as maxDepth so that a walk has no depth limit.
const unsigned NO_LIMIT = std::numeric_limits<unsigned>::max();

} // namespace

TEST(XPanel, ConstructorsChooseTheirLayout)
{
    // A default-built panel has no layout, so it has no children and no orientation.
    EXPECT_EQ(XPanel().countChildren(), 0);
    EXPECT_FALSE(XPanel().isVertical());
    EXPECT_TRUE(XPanel(Qt::Vertical).isVertical());
    EXPECT_TRUE(XPanel(Qt::Horizontal).isHorizontal());
    // Orientation value 0 is treated as horizontal.
    EXPECT_TRUE(XPanel(static_cast<Qt::Orientation>(0)).isHorizontal());
    EXPECT_TRUE(XPanel(false).isHorizontal());
    EXPECT_TRUE(XPanel(true).isVertical());
    // A grid layout is neither horizontal nor vertical.
    XPanel grid(new QGridLayout);
    EXPECT_FALSE(grid.isHorizontal());
    EXPECT_FALSE(grid.isVertical());
    EXPECT_TRUE(grid.testAttribute(Qt::WA_MouseTracking));
    // No flash colour is set until set_col_flash is called.
    EXPECT_FALSE(grid.get_col_flash().isValid());
}

TEST(XPanel, DuplicateAddIsLoggedAndNotifiedOnce)
{
    XPanel panel(Qt::Vertical);
    int changed = 0;
    panel.listenerChanged += [&] { ++changed; };
    auto *label = new QLabel("a");
    kit::LogCapture log;
    EXPECT_EQ(panel.add(label, false), label);
    // A repeat add is logged, returns the widget and changes nothing, even with true.
    EXPECT_EQ(panel.add(label, true), label);
    EXPECT_EQ(panel.add_widget(label), label);
    // Only the first add notified.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(panel.countChildren(), 1);
    EXPECT_EQ(label->parentWidget(), &panel);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XPanel::add, w already in container"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XPanel::add_widget, w already in container"));
    EXPECT_NE(label->sizePolicy(), qel::growableSizePolicy()) << "the duplicate add changed nothing";

    // add with true gives the growable policy with horizontal stretch 1.
    auto *grow = panel.add(new QLabel("b"), true);
    EXPECT_EQ(grow->sizePolicy(), qel::growableSizePolicy());
    EXPECT_EQ(grow->sizePolicy().horizontalStretch(), 1);
}

TEST(XPanelDeathTest, AddBeforeAnyLayoutIsFatal)
{
    // In the child process the test only runs the fatal call; the parent starts the child filtered
    // to this test.
    if (kit::isChild()) {
        XPanel panel;
        panel.add(new QLabel("x"), false);
        return;
    }
    const kit::ChildResult r = kit::runSelf("XPanelDeathTest.AddBeforeAnyLayoutIsFatal");
    // The child must exit with code 1 and print both messages.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("XPanel::add, lay == nullptr !")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("lay == NULL")) << r.out.constData();
}

TEST(XPanel, SetArgsMarginsAndSpacing)
{
    QWidget styled;
    // The margins the style gives a plain QVBoxLayout, as the baseline.
    const QMargins defaults = (new QVBoxLayout(&styled))->contentsMargins();
    ASSERT_GT(defaults.top(), 0);
    {
        XPanel panel;
        kit::LogCapture log;
        // Orientation alone keeps the style margins, logs nothing and does not make the panel
        // growable.
        panel.set_args(Qt::Vertical);
        EXPECT_TRUE(panel.isVertical());
        EXPECT_EQ(panel.layout()->contentsMargins(), defaults);
        EXPECT_FALSE(log.contains("XPanel::set_args"));
        EXPECT_NE(panel.sizePolicy(), qel::growableSizePolicy());
    }
    {
        XPanel panel;
        kit::LogCapture log;
        // -1 on a side asks for the style's margin, 0 is kept, and spacing is 3.
        panel.set_args(Qt::Horizontal, qel::GROWABLE, QMargins(0, -1, -1, -1), 3);
        EXPECT_TRUE(panel.isHorizontal());
        const QMargins m = panel.layout()->contentsMargins();
        EXPECT_EQ(m.left(), 0);
        EXPECT_EQ(m.top(), defaults.top()) << "-1 asks for the style's margin";
        EXPECT_EQ(panel.layout()->spacing(), 3);
        EXPECT_EQ(panel.sizePolicy(), qel::growableSizePolicy());
        EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "XPanel::set_args, margins:0,-1,-1,-1"));
        EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "XPanel::set_args, spacing:3"));
    }
    XPanel outer(Qt::Vertical);
    // create<T> builds a child parented to the panel and adds it to the layout.
    auto *made = outer.create<XPanel>(Qt::Horizontal);
    EXPECT_EQ(made->parentWidget(), &outer);
    EXPECT_TRUE(made->isHorizontal());
    EXPECT_NE(made->sizePolicy(), qel::growableSizePolicy());
    EXPECT_EQ(outer.create<QLabel>()->parentWidget(), &outer);
    EXPECT_EQ(outer.countChildren(), 2);

    // setMargins returns the panel, so calls can be chained.
    made->setMargins(1, 2, 3, 4)->setSpacing(9);
    EXPECT_EQ(made->layout()->contentsMargins(), QMargins(1, 2, 3, 4));
    EXPECT_EQ(made->layout()->spacing(), 9);
    made->set_vertical_layout();
    EXPECT_TRUE(made->isVertical());
    made->set_orientation(Qt::Horizontal);
    EXPECT_TRUE(made->isHorizontal());
}

TEST(XPanel, RemoveAllKeepsOrDeletesWithOneNotification)
{
    // The same checks run once keeping and once deleting the removed widgets.
    for (bool deleteThem : {false, true}) {
        XPanel panel(Qt::Vertical);
        QPointer<QLabel> a = panel.add(named("a"), false);
        QPointer<QLabel> b = panel.add(named("b"), false);
        // A spacer item with no widget, which removeAll leaves in place.
        panel.layout()->addItem(new QSpacerItem(1, 1));
        int changed = 0;
        panel.listenerChanged += [&] { ++changed; };
        panel.removeAll(deleteThem);
        // One notification regardless of how many widgets went.
        EXPECT_EQ(changed, 1);
        EXPECT_EQ(panel.countChildren(), 1) << "items without a widget stay";
        EXPECT_EQ(a.isNull(), deleteThem);
        EXPECT_EQ(b.isNull(), deleteThem);
        if (!deleteThem) {
            // Kept widgets stay Qt children of the panel, though out of the layout.
            EXPECT_EQ(a->parentWidget(), &panel);
        }
    }
    XPanel empty(Qt::Vertical);
    int changed = 0;
    empty.listenerChanged += [&] { ++changed; };
    // Even an empty panel notifies once.
    empty.removeAll(true);
    EXPECT_EQ(changed, 1);
}

TEST(XPanel, InsertReplaceAndRemove)
{
    XPanel panel(Qt::Vertical);
    int changed = 0;
    panel.listenerChanged += [&] { ++changed; };
    panel.add(named("a"), false);
    panel.add(named("b"), false);
    QLabel *c = named("c");
    EXPECT_EQ(panel.insertAt(c, 1), c);
    EXPECT_EQ(childNames(panel), QStringList({"a", "c", "b"}));
    // An index past the end appends; cast to unsigned, -1 is the largest value and also appends.
    panel.insertAt(named("end"), 99);
    panel.insertAt(named("neg"), static_cast<unsigned>(-1));
    EXPECT_EQ(childNames(panel), QStringList({"a", "c", "b", "end", "neg"}));
    // An already contained widget is neither moved nor counted as a change.
    EXPECT_EQ(panel.insertAt(c, 0), c) << "a contained widget stays where it is";
    EXPECT_EQ(childNames(panel), QStringList({"a", "c", "b", "end", "neg"}));
    kit::LogCapture log;
    EXPECT_EQ(panel.insertAt(nullptr, 0), nullptr);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XPanel::insertAt, widget == nullptr"));
    // Two adds and three inserts make 5; the repeat and the null insert do not notify.
    EXPECT_EQ(changed, 5);

    QLabel *fresh = named("fresh");
    // With true, replace puts fresh at c's index and makes it growable.
    EXPECT_EQ(panel.replace(c, fresh, true), fresh);
    EXPECT_EQ(childNames(panel), QStringList({"a", "fresh", "b", "end", "neg"}));
    EXPECT_EQ(c->parentWidget(), nullptr) << "the old widget is detached";
    EXPECT_EQ(fresh->parentWidget(), &panel);
    EXPECT_EQ(fresh->sizePolicy(), qel::growableSizePolicy());
    delete c;

    // Removes fresh at index 1.
    panel.removeAt(1, true);
    EXPECT_EQ(childNames(panel), QStringList({"a", "b", "end", "neg"}));
    // Removes neg, the last item.
    panel.removeLast(true);
    QWidget *b = panel.widgetAt(1);
    // With false, b leaves the layout but stays a child of the panel.
    panel.removeWidget(b, false);
    EXPECT_EQ(b->parentWidget(), &panel);
    EXPECT_EQ(childNames(panel), QStringList({"a", "end"}));
    // Replace, removeAt, removeLast and removeWidget add four notifications: 5 + 4 = 9.
    EXPECT_EQ(changed, 9);

    log.clear();
    // -1 fails inside widgetAt; 2 equals the count of 2, so no widget is found there.
    panel.removeAt(-1, true);
    panel.removeAt(2, true);
    EXPECT_EQ(changed, 9) << "indices -1 and count change nothing";
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XPanel::widgetAt - index:-1 out of range 0-2"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, "XPanel::removeAt:2, w == nullptr"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "XPanel::removeAt:2, elements:2"));
}

TEST(XPanel, ExchangeSwapsBoxItems)
{
    XPanel panel(Qt::Horizontal);
    panel.add(named("a"), false);
    panel.add(named("b"), false);
    panel.add(named("c"), false);
    auto *box = static_cast<QBoxLayout *>(panel.layout());
    // Stretch 5 on a, at index 0.
    box->setStretch(0, 5);
    int changed = 0;
    panel.listenerChanged += [&] { ++changed; };
    // Swaps a and c; their stretch values swap with them.
    panel.exchangeIndices(2, 0);
    EXPECT_EQ(childNames(panel), QStringList({"c", "b", "a"}));
    EXPECT_EQ(box->stretch(2), 5) << "the stretch travels with its item";
    // Swaps the last two items: a and b.
    panel.exchangeIndicesLast2();
    EXPECT_EQ(childNames(panel), QStringList({"c", "a", "b"}));
    EXPECT_EQ(changed, 2);
    // After the swaps every widget child is still found in the layout.
    for (QObject *child : panel.children()) {
        if (auto *w = qobject_cast<QWidget *>(child)) {
            EXPECT_GE(panel.indexOfWidget(w), 0) << qPrintable(w->objectName());
        }
    }

    kit::LogCapture log;
    // Same index, negative index and an index equal to the count are logged and leave the order
    // unchanged.
    panel.exchangeIndices(1, 1);
    panel.exchangeIndices(-1, 1);
    panel.exchangeIndices(0, 3);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, "XPanel::exchangeIndices, index1 == index2"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XPanel::exchangeIndices, index1:-1 out of range 0-3"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XPanel::exchangeIndices, index2:3 out of range 0-3"));
    EXPECT_EQ(childNames(panel), QStringList({"c", "a", "b"}));

    XPanel one(Qt::Vertical);
    one.add(named("x"), false);
    // With one child there is no pair to swap, and a warning is logged.
    one.exchangeIndicesLast2();
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, "XPanel::exchangeIndicesLast2, countChildren() < 2"));

    XPanel grid(new QGridLayout);
    grid.add(named("g1"), false);
    grid.add(named("g2"), false);
    // Grid layouts are refused; the order stays as added.
    grid.exchangeIndices(0, 1);
    EXPECT_EQ(childNames(grid), QStringList({"g1", "g2"}));
    EXPECT_TRUE(log.contains("only box layouts"));
}

TEST(XPanel, QueriesOverTheLayoutItems)
{
    XPanel panel(Qt::Vertical);
    kit::LogCapture log;
    // On an empty panel widgetLast asks for index -1, which is logged as out of range.
    EXPECT_EQ(panel.widgetLast(), nullptr);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XPanel::widgetAt - index:-1 out of range 0-0"));
    QLabel *a = panel.add(named("a"), false);
    // A spacer at index 1, between a and sub.
    panel.layout()->addItem(new QSpacerItem(2, 2));
    auto *sub = panel.add(new XPanel(Qt::Horizontal), false);
    sub->setName("sub");
    auto *deep = sub->add(new XPanel(Qt::Vertical), false);
    deep->add(named("deepLabel"), false);

    EXPECT_EQ(panel.countChildren(), 3);
    // The spacer slot holds no widget.
    EXPECT_EQ(panel.widgetAt(1), nullptr);
    EXPECT_EQ(panel.widgetLast(), sub);
    EXPECT_EQ(panel.indexOfWidget(sub), 2);
    // deep is a grandchild, so it is not found at this level.
    EXPECT_EQ(panel.indexOfWidget(deep), -1);
    EXPECT_FALSE(panel.containsWidget(nullptr));
    EXPECT_TRUE(panel.containsName("a"));
    // containsName looks one level down; hasChild looks deeper only with true.
    EXPECT_FALSE(panel.containsName("deepLabel"));
    EXPECT_FALSE(panel.hasChild("deepLabel", false));
    EXPECT_TRUE(panel.hasChild("deepLabel", true));
    // subPanels lists only direct XPanel children.
    EXPECT_EQ(panel.subPanels(), std::vector<XPanel *>({sub}));
    EXPECT_EQ(deep->parentPanel(), sub);
    EXPECT_EQ(panel.parentPanel(), nullptr);
    EXPECT_TRUE(sub->isObjectName("sub"));
    EXPECT_TRUE(sub->hasName());
    EXPECT_EQ(a->parentWidget(), &panel);

    XPanel none;
    EXPECT_EQ(none.countChildren(), 0);
    EXPECT_EQ(none.indexOfWidget(a), -1);
    log.clear();
    EXPECT_EQ(none.widgetAt(0), nullptr);
    // A panel without a layout logs that fact instead of a range error.
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XPanel::widgetAt - lay == nullptr!"));

    panel.resize(50, 40);
    panel.move(10, 20);
    EXPECT_EQ(panel.rectGlobal().size(), QSize(50, 40));
    // (49, 39) is the last pixel inside; x = 50 is already outside.
    EXPECT_TRUE(panel.containsPointGlobal(panel.mapToGlobal(QPoint(49, 39))));
    EXPECT_FALSE(panel.containsPointGlobal(panel.mapToGlobal(QPoint(50, 0))));
}

TEST(XPanel, SizeOfVerticalContents)
{
    kit::LogCapture log;
    // An empty vertical panel gives 10 x 40; other layouts, or none, fall back to 10 x 10 with a
    // warning.
    EXPECT_EQ(XPanel(Qt::Vertical).sizeOfVerticalContents(), QSize(10, 40));
    EXPECT_EQ(XPanel(Qt::Horizontal).sizeOfVerticalContents(), QSize(10, 10));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, "XPanel::sizeOfVerticalContents - layOut must be *QVBoxLayout"));
    EXPECT_EQ(XPanel().sizeOfVerticalContents(), QSize(10, 10));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, "XPanel::sizeOfVerticalContents - lay == nullptr"));

    XPanel panel(Qt::Vertical);
    panel.setMargins(2, 3, 4, 5)->setSpacing(6);
    auto *w1 = new QWidget;
    w1->setFixedSize(30, 20);
    auto *w2 = new QWidget;
    w2->setFixedSize(50, 10);
    panel.add(w1, false);
    panel.layout()->addItem(new QSpacerItem(100, 100));
    panel.add(w2, false);
    // Margins and spacing count once per widget item; the spacer is skipped.
    EXPECT_EQ(panel.sizeOfVerticalContents(), QSize(2 + 50 + 4, 40 + (3 + 5 + 20 + 6) + (3 + 5 + 10 + 6)));
    panel.adaptMinimumMaximumSize();
    // adaptMinimumMaximumSize pins both minimum and maximum to that size.
    EXPECT_EQ(panel.minimumSize(), QSize(56, 98));
    EXPECT_EQ(panel.maximumSize(), QSize(56, 98));
}

TEST(XPanel, WalksStopAtOneLevelOnly)
{
    XPanel root(Qt::Vertical);
    auto *a = root.add(new XPanel(Qt::Vertical), false);
    a->setName("a");
    auto *a1 = a->add(new XPanel(Qt::Vertical), false);
    a1->setName("a1");
    auto *a2 = a->add(new XPanel(Qt::Vertical), false);
    a2->setName("a2");
    a1->add(new XPanel(Qt::Vertical), false)->setName("a1x");
    auto *b = root.add(new XPanel(Qt::Vertical), false);
    b->setName("b");
    b->add(named("label"), false);

    QStringList seen;
    // Returning true stops the walk at the current level: a1's children and its later sibling a2
    // are skipped, and the walk resumes at root's next child b.
    root.walkPanelHierarchy(0, [&](XPanel *p, unsigned depth) {
        seen << QString("%1:%2").arg(p->name()).arg(depth);
        return p->name() == "a1";
    }, NO_LIMIT);
    EXPECT_EQ(seen, QStringList({"a:0", "a1:1", "b:0"})) << "a1's subtree and a2 are skipped, b is not";

    seen.clear();
    kit::LogCapture log;
    // maxDepth 1 visits depth 0 only and logs where it stopped.
    root.walkPanelHierarchy(0, [&](XPanel *p, unsigned depth) {
        seen << QString("%1:%2").arg(p->name()).arg(depth);
        return false;
    }, 1);
    EXPECT_EQ(seen, QStringList({"a:0", "b:0"}));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "XPanel::walkPanelHierarchy, depth == maxDepth, 1 == 1"));

    seen.clear();
    // The widget walk also visits plain widgets such as the label, depth first; a callback that
    // returns false skips nothing.
    root.walkWidgetHierarchy(0, [&](QWidget *w, unsigned depth) {
        seen << QString("%1:%2").arg(w ? w->objectName() : "null").arg(depth);
        return false;
    }, NO_LIMIT);
    EXPECT_EQ(seen, QStringList({"a:0", "a1:1", "a1x:2", "a2:1", "b:0", "label:1"}));
}

TEST(XPanel, TextFormsAndDumps)
{
    XPanel panel(Qt::Vertical);
    panel.add(new QLabel, false);
    panel.add(new QLabel, false);
    auto *sub = panel.add(new XPanel(Qt::Horizontal), false);
    // toString adds the child count.
    EXPECT_EQ(panel.toString(), "XPanel, children:3");
    EXPECT_EQ(panel.type_as_string(), "XPanel");
    sub->setName("sub");
    // A named panel adds its name twice in the forms @sub and {@sub}.
    EXPECT_EQ(sub->toString(), "XPanel@sub,{@sub}, children:0");
    EXPECT_EQ(qel::XTools::widgetInfo(sub), "XPanel@sub,{@sub}, children:0");
    // A plain label is reported only as "widget".
    EXPECT_EQ(qel::XTools::widgetInfo(panel.widgetAt(0)), "widget");

    kit::LogCapture log;
    panel.showPanels(2, false);
    panel.dump_component_tree(1);
    panel.dump_component_tree(1);
    const std::vector<kit::LogLine> lines = log.lines();
    QStringList texts;
    for (const kit::LogLine &line : lines)
        texts << QString("%1|%2").arg(line.indentation).arg(line.text);
    // First dump header; its number is not fixed, only its form.
    const int first = texts.indexOf(QRegularExpression("^1\\|#Dump-no:\\d+$"));
    ASSERT_GE(first, 0) << qPrintable(texts.join("\n"));
    // Header at indentation 1, the panel at 2, each child at 5, and the end marker at 1.
    EXPECT_EQ(texts.mid(first, 6), QStringList({texts[first], "2|>>>XPanel, children:3<<<", "5|>>>widget<<<",
                                       "5|>>>widget<<<", "5|>>>XPanel@sub,{@sub}, children:0<<<", "1|#~Dump"}));
    const int number = texts[first].section(':', 1).toInt();
    // The second dump's header carries the next number.
    EXPECT_TRUE(texts.contains(QString("1|#Dump-no:%1").arg(number + 1))) << "each dump takes the next number";
    // The unbracketed texts at indentation 2 and 6 must also be in the log.
    EXPECT_TRUE(texts.contains("2|XPanel, children:3"));
    EXPECT_TRUE(texts.contains("6|XPanel@sub,{@sub}, children:0"));
}

TEST(XPanel, TransparentSheetAndReLayout)
{
    XPanel panel(Qt::Vertical);
    panel.set_transparent();
    EXPECT_EQ(panel.styleSheet(), "QFrame {background-color:transparent;}");
    panel.set_col_flash(Qt::green);
    EXPECT_EQ(panel.get_col_flash(), QColor(Qt::green));
    panel.resize(300, 300);
    // With no children, re_Layout leaves the size alone.
    panel.re_Layout(true);
    EXPECT_EQ(panel.size(), QSize(300, 300)) << "no children: nothing is adjusted";
    panel.add(new QLabel("x"), false);
    panel.re_Layout(true);
    EXPECT_NE(panel.size(), QSize(300, 300));
    // The test runs on the GUI thread, so this answers true.
    EXPECT_TRUE(panel.updateInGuiThread());
}

TEST(XPanel, DebugOutlineFollowsTheFlag)
{
    XPanel panel(Qt::Vertical);
    panel.resize(100, 50);
    const QColor frame(1, 2, 250);
    // The static colour is saved and put back, so later tests see it unchanged.
    const QColor saved = XPanel::colFrameDebug;
    XPanel::colFrameDebug = frame;

    // The static flag is read during painting; grab renders with the current value.
    XPanel::atomicFlagDrawDebugRect = true;
    const QImage on = panel.grab().toImage();
    XPanel::atomicFlagDrawDebugRect = false;
    const QImage off = panel.grab().toImage();
    XPanel::colFrameDebug = saved;

    ASSERT_EQ(on.size(), QSize(100, 50));
    // A 2 px pen centred on the rectangle (0, 0, 98, 48).
    for (QPoint p : {QPoint(0, 25), QPoint(97, 25), QPoint(98, 25), QPoint(50, 0), QPoint(50, 47), QPoint(50, 48)})
        EXPECT_EQ(on.pixelColor(p), frame) << p.x() << "," << p.y();
    // Pixels 2 px inside the edge, past the pen on the right and bottom, and at the centre are not
    // frame-coloured.
    for (QPoint p : {QPoint(2, 25), QPoint(99, 25), QPoint(50, 49), QPoint(50, 25)})
        EXPECT_NE(on.pixelColor(p), frame) << p.x() << "," << p.y();
    // With the flag off, no pixel anywhere has the frame colour.
    for (int y = 0; y < off.height(); ++y) {
        for (int x = 0; x < off.width(); ++x)
            ASSERT_NE(off.pixelColor(x, y), frame) << x << "," << y;
    }
}

TEST(XPanel, EventsReachThePanelListeners)
{
    XPanel panel(Qt::Vertical);
    panel.resize(40, 40);
    int presses = 0;
    panel.listenerMousePress += [&](const qel::XMouseEvent &e) {
        ++presses;
        // setConsumed is called on a const reference, so the event's consumed state can be set
        // from a const event.
        e.setConsumed(true);
    };
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), QPointF(3, 3), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &press);
    EXPECT_EQ(presses, 1);
    // Qualified call to the toString of the event-propagation base.
    EXPECT_EQ(panel.XEventPropagation<XPanel>::toString(), "XEventPropagation<XPanel>");
}

TEST(XPanel, BackgroundsFlashesAndFlickers)
{
    // The resting colour #efefef checked below is for the light style, so the test needs it.
    ASSERT_FALSE(qel::XTools::isQelStyleDark());
    XPanel panel(Qt::Vertical);
    EXPECT_EQ(panel.setBackground(QColor(10, 20, 30)), &panel);
    // (10, 20, 30) written as hex is #0a141e.
    EXPECT_TRUE(panel.styleSheet().contains("background-color:#0a141e")) << qPrintable(panel.styleSheet());
    // Polishing applies the style sheet, so background() can read the colour back.
    panel.ensurePolished();
    EXPECT_EQ(panel.background(), QColor(10, 20, 30));

    panel.setSunken();
    EXPECT_EQ(panel.frameStyle(), QFrame::Panel | QFrame::Sunken);

    panel.set_col_flash(QColor(200, 0, 0));
    // The flash shows the flash colour for 20 ms, then the sheet returns to #efefef.
    panel.flash_alert(20);
    EXPECT_TRUE(panel.styleSheet().contains("#c80000")) << qPrintable(panel.styleSheet());
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.styleSheet().contains("#efefef"); }, kit::kHangGuardMs))
        << qPrintable(panel.styleSheet());

    // flickerBackround works the same way with the colour it is given.
    panel.flickerBackround(QColor(0, 0, 250), 20);
    EXPECT_TRUE(panel.styleSheet().contains("#0000fa")) << qPrintable(panel.styleSheet());
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.styleSheet().contains("#efefef"); }, kit::kHangGuardMs))
        << qPrintable(panel.styleSheet());

    // A panel gone before the flicker ends is not touched (AddressSanitizer watches).
    auto *gone = new XPanel(Qt::Vertical);
    // Both timers are still pending when the panel is deleted; the 30 ms wait lets their 5 ms
    // delays pass.
    gone->flickerBackround(Qt::red, 5);
    gone->flash_alert(5);
    delete gone;
    QTest::qWait(30);
}
