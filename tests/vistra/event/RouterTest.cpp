/*
 * Tests how RouterButton's propagateEvent routes Qt events into typed listener lists and returns
 * true only when a listener marks the event consumed. Dispatchers added with add_event_dispatcher
 * are asked first and can hide an event from every list. The helpers build mouse, touch and wheel
 * events. routeRows pairs each event type with the list that must fire and with whether
 * listenerPointerEvent follows. Further cases cover focus, wheel direction, right presses, enter
 * and leave with their global switch, a tap made into a click, delayed focus, and a fatal null
 * dispatcher checked in a child process.
 */
#include "RouterWidgets.h"

#include "kit/ChildProcess.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/gui/UserInput.h"

#include "qel/LogMessage.h"
#include "qel/vistra/XEventDispatcher.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XWidget2D.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTouchDevice>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

QTouchDevice *touchDevice()
{
    // One touch device is made on first use and reused, since each QTouchEvent needs one.
    static QTouchDevice *device = QTest::createTouchDevice();
    return device;
}

std::unique_ptr<QEvent> mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // The local and window positions are (5,6), and the screen position is (105,106).
    return std::make_unique<QMouseEvent>(type, QPointF(5, 6), QPointF(5, 6), QPointF(105, 106), button, buttons,
        Qt::NoModifier);
}

std::unique_ptr<QEvent> touch(QEvent::Type type, Qt::TouchPointStates state)
{
    QTouchEvent::TouchPoint point(1);
    point.setState(state == Qt::TouchPointPressed ? Qt::TouchPointPressed : state);
    point.setPos(QPointF(5, 6));
    // The event carries a single point, with id 1 at (5,6).
    return std::make_unique<QTouchEvent>(type, touchDevice(), Qt::NoModifier, state, QList<QTouchEvent::TouchPoint>{point});
}

// One routed event type: how to make it, how to listen to its list (the
// listener counts and, when asked, consumes), whether listenerPointerEvent follows.
struct RouteRow
{
    const char *name;
    std::function<std::unique_ptr<QEvent>()> make;
    std::function<void(RouterButton &, int &, bool)> listen;
    // True when listenerPointerEvent must also fire for this row's type.
    bool pointer;
};

template <typename List>
void listenTo(List &list, int &count, bool consume)
{
    // count is captured by reference so the caller's counter moves; consume is copied. setConsumed
    // is called through the const event the list passes.
    list += [&count, consume](const auto &e) {
        ++count;
        e.setConsumed(consume);
    };
}

// A MouseMove with a button held goes to the drag list, and Leave shares listenerEnter with Enter.
// Key and resize events are the rows that are not pointer events.
std::vector<RouteRow> routeRows()
{
    using B = RouterButton;
    return {
        {"press", [] { return mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton); },
            [](B &w, int &n, bool c) { listenTo(w.listenerMousePress, n, c); }, true},
        {"release", [] { return mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton); },
            [](B &w, int &n, bool c) { listenTo(w.listenerMouseRelease, n, c); }, true},
        {"double click", [] { return mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton); },
            [](B &w, int &n, bool c) { listenTo(w.listenerMouseDoubleClick, n, c); }, true},
        {"move", [] { return mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton); },
            [](B &w, int &n, bool c) { listenTo(w.listenerMouseMove, n, c); }, true},
        {"drag", [] { return mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton); },
            [](B &w, int &n, bool c) { listenTo(w.listenerMouseDrag, n, c); }, true},
        {"key press", [] { return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier); },
            [](B &w, int &n, bool c) { listenTo(w.listenerKeyPress, n, c); }, false},
        {"key release", [] { return std::make_unique<QKeyEvent>(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier); },
            [](B &w, int &n, bool c) { listenTo(w.listenerKeyRelease, n, c); }, false},
        {"enter", [] { return std::make_unique<QEnterEvent>(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1)); },
            [](B &w, int &n, bool c) { listenTo(w.listenerEnter, n, c); }, true},
        {"leave", [] { return std::make_unique<QEvent>(QEvent::Leave); },
            [](B &w, int &n, bool c) { listenTo(w.listenerEnter, n, c); }, true},
        {"resize", [] { return std::make_unique<QResizeEvent>(QSize(30, 20), QSize(10, 10)); },
            [](B &w, int &n, bool c) { listenTo(w.listenerResize, n, c); }, false},
        {"wheel",
            [] {
                // An angle delta of (0,120) is one notch forward.
                return std::make_unique<QWheelEvent>(QPointF(5, 6), QPointF(105, 106), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            },
            [](B &w, int &n, bool c) { listenTo(w.listenerWheel, n, c); }, true},
        {"touch begin", [] { return touch(QEvent::TouchBegin, Qt::TouchPointPressed); },
            [](B &w, int &n, bool c) { listenTo(w.listenerTouch, n, c); }, true},
        {"touch update", [] { return touch(QEvent::TouchUpdate, Qt::TouchPointMoved); },
            [](B &w, int &n, bool c) { listenTo(w.listenerTouch, n, c); }, true},
    };
}

} // namespace

// For every row, the verdict is true only when the listener consumes the event. The list fires
// only when a listener is added, and the pointer list fires for pointer types whether or not the
// event was consumed.
TEST(Router, EveryTypeFiresItsListAndReturnsTheVerdict)
{
    enum Mode { NoListener, Listener, Consuming };
    for (const RouteRow &row : routeRows()) {
        for (Mode mode : {NoListener, Listener, Consuming}) {
            RouterButton w;
            int fired = 0;
            int pointer = 0;
            w.listenerPointerEvent += [&pointer] { ++pointer; };
            if (mode != NoListener)
                row.listen(w, fired, mode == Consuming);
            std::unique_ptr<QEvent> e = row.make();
            const bool verdict = w.propagateEvent(e.get());
            SCOPED_TRACE(std::string(row.name) + " mode " + std::to_string(mode));
            EXPECT_EQ(verdict, mode == Consuming);
            EXPECT_EQ(fired, mode == NoListener ? 0 : 1);
            EXPECT_EQ(pointer, row.pointer ? 1 : 0);
        }
    }
}

TEST(Router, MovesAndDragsReachOnlyTheirOwnList)
{
    RouterButton w;
    int moves = 0;
    int drags = 0;
    w.listenerMouseMove += [&](const qel::XMouseEvent &) { ++moves; };
    w.listenerMouseDrag += [&](const qel::XMouseEvent &) { ++drags; };
    w.propagateEvent(mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton).get());
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(drags, 0);
    // Any held button, the right one here, turns a move into a drag, and only the drag list fires.
    w.propagateEvent(mouse(QEvent::MouseMove, Qt::NoButton, Qt::RightButton).get());
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(drags, 1);
}

// FocusIn passes true and FocusOut false; the verdict is always false and the pointer list stays
// silent.
TEST(Router, FocusFiresTheFlagAndIsNeverConsumed)
{
    RouterButton w;
    QList<bool> seen;
    int pointer = 0;
    w.listenerFocus += [&](bool in) { seen << in; };
    w.listenerPointerEvent += [&] { ++pointer; };
    QFocusEvent in(QEvent::FocusIn);
    QFocusEvent out(QEvent::FocusOut);
    EXPECT_FALSE(w.propagateEvent(&in));
    EXPECT_FALSE(w.propagateEvent(&out));
    EXPECT_EQ(seen, QList<bool>({true, false}));
    EXPECT_EQ(pointer, 0);
}

// The delta passed on is x + y, and the direction is forward only when that sum is above 0. For
// example (-120,0) gives -120 and backward, and (0,0) also gives backward.
TEST(Router, WheelDirectionFollowsTheDeltaAboveZero)
{
    struct Row
    {
        QPoint angle;
        bool forward;
    } rows[] = {{QPoint(0, 120), true}, {QPoint(0, -120), false}, {QPoint(0, 0), false}, {QPoint(-120, 0), false},
        {QPoint(120, 0), true}};
    for (const Row &row : rows) {
        RouterButton w;
        QList<bool> directions;
        QList<int> deltas;
        w.listenerWheel += [&](const qel::XWheelEvent &e) { deltas << e.delta(); };
        w.listenerWheelDirection += [&](bool forward) { directions << forward; };
        QWheelEvent e(QPointF(1, 1), QPointF(1, 1), QPoint(), row.angle, Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        w.propagateEvent(&e);
        EXPECT_EQ(directions, QList<bool>({row.forward})) << row.angle.x() << "," << row.angle.y();
        EXPECT_EQ(deltas, QList<int>({row.angle.x() + row.angle.y()}));
    }
}

TEST(Router, ConsumedRightPressSkipsThePressListButTakesTheFocus)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *other = new QPushButton("other");
    auto *w = new RouterButton;
    layout->addWidget(other);
    layout->addWidget(w);
    // The window is shown and activated so that focus changes can be observed.
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kit::kHangGuardMs));
    other->setFocus();
    ASSERT_TRUE(other->hasFocus());

    QStringList calls;
    w->listenerMousePressRight += [&](const qel::XMouseEvent &e) {
        calls << "right";
        e.setConsumed(true);
    };
    w->listenerMousePress += [&](const qel::XMouseEvent &) { calls << "press"; };
    w->listenerPointerEvent += [&] { calls << "pointer"; };

    auto rightPress = mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton);
    // Consuming in the right-press list skips listenerMousePress, but the pointer list still fires
    // and the widget still takes the focus.
    EXPECT_TRUE(w->propagateEvent(rightPress.get()));
    EXPECT_EQ(calls, QStringList({"right", "pointer"}));
    EXPECT_TRUE(w->hasFocus());

    // A left press while the right button is held is offered to the right list first as well.
    calls.clear();
    auto leftWithRightHeld = mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_TRUE(w->propagateEvent(leftWithRightHeld.get()));
    EXPECT_EQ(calls, QStringList({"right", "pointer"}));

    // Not consumed: both lists in order.
    calls.clear();
    // Plain assignment replaces the whole list with this one listener, which does not consume.
    w->listenerMousePressRight = [&](const qel::XMouseEvent &) { calls << "right"; };
    EXPECT_FALSE(w->propagateEvent(rightPress.get()));
    EXPECT_EQ(calls, QStringList({"right", "press", "pointer"}));
}

// A press the clicked widget leaves unhandled goes up through the panels
// around it, each one routing it: the focus stays where the click put it, on
// the view that takes it or, under a plain widget that takes none, on the
// first panel the press reaches.
TEST(Router, APressPassedUpThePanelsLeavesTheFocusBelow)
{
    qel::XPanel window(Qt::Vertical);
    auto *elsewhere = window.add(new QLineEdit);
    qel::XPanel *outer = window.createPanelVertical(true);
    qel::XPanel *inner = outer->createPanelVertical(true);
    auto *view = inner->add(new qel::XWidget2D, true);
    view->setFocusPolicy(Qt::StrongFocus);
    view->setMinimumSize(100, 60);
    auto *label = inner->add(new QLabel(QStringLiteral("no focus")));
    window.resize(300, 240);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kit::kHangGuardMs));
    const struct
    {
        const char *name;
        QWidget *clicked;
        QWidget *focus;
    } rows[] = {
        {"a view", view, view},
        {"a label", label, inner},
    };
    // The focus is moved elsewhere before each click, so the check sees where that click put it:
    // the view for the view, and the inner panel for the label.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        elsewhere->setFocus();
        ASSERT_TRUE(elsewhere->hasFocus());
        kit::clickAsUser(row.clicked);
        EXPECT_EQ(QApplication::focusWidget(), row.focus);
    }
}

// With no listener, Qt's own QPushButton handling emits clicked.
TEST(Router, ConsumedPressKeepsTheButtonFromClicking)
{
    RouterButton w;
    w.resize(80, 30);
    QSignalSpy clicked(&w, &QPushButton::clicked);
    QTest::mouseClick(&w, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1) << "no listener at all: Qt handles the click";

    // A consumed press stops Qt's handling, so no second clicked is emitted.
    w.listenerMousePress += [](const qel::XMouseEvent &e) { e.setConsumed(true); };
    QTest::mouseClick(&w, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

TEST(Router, DisabledEnterEventsFireNothing)
{
    RouterButton w;
    int fired = 0;
    w.listenerHover += [&](bool) { ++fired; };
    w.listenerEnter += [&](const qel::XEnterEvent &) { ++fired; };
    w.listenerPointerEvent += [&] { ++fired; };
    // The switch is global to BaseEventPropagation, so it is turned back on before any check, and
    // later tests see it enabled.
    qel::BaseEventPropagation::enableEnterEvent(false);
    QEvent leave(QEvent::Leave);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    const bool enterVerdict = w.propagateEvent(&enter);
    const bool leaveVerdict = w.propagateEvent(&leave);
    qel::BaseEventPropagation::enableEnterEvent(true);
    EXPECT_FALSE(enterVerdict);
    EXPECT_FALSE(leaveVerdict);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(qel::BaseEventPropagation::isEnterEventEnabled());

    QStringList order;
    w.listenerHover = [&](bool in) { order << (in ? "hover in" : "hover out"); };
    w.listenerEnter = [&](const qel::XEnterEvent &e) {
        order << e.toString();
        e.setConsumed(true);
    };
    kit::LogCapture log;
    EXPECT_TRUE(w.propagateEvent(&enter));
    EXPECT_TRUE(w.propagateEvent(&leave));
    // The hover list fires before the enter list on both Enter and Leave, and a consumed enter or
    // leave is logged as a warning.
    EXPECT_EQ(order, QStringList({"hover in", "ENTER", "hover out", "LEAVE"}));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, "BaseEventPropagation::_propagateUpdateEvent, Enter, CONSUMED"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, "BaseEventPropagation::_propagateUpdateEvent, Leave, CONSUMED"));
}

TEST(Router, ResizeGivesTheSizeFirst)
{
    RouterButton w;
    QStringList order;
    w.listenerSize += [&](const QSize &s) { order << QString("size %1x%2").arg(s.width()).arg(s.height()); };
    w.listenerResize += [&](const qel::XResizeEvent &e) { order << e.toString(); };
    QResizeEvent e(QSize(30, 20), QSize(10, 10));
    EXPECT_FALSE(w.propagateEvent(&e));
    // listenerSize gets the new size before listenerResize gets the event, and the verdict is
    // false.
    EXPECT_EQ(order, QStringList({"size 30x20", "RESIZE: 30,20, "}));
}

TEST(Router, TouchTapBecomesALeftClick)
{
    RouterButton w;
    w.resize(40, 40);
    QStringList calls;
    w.listenerTouch += [&](const qel::XTouchEvent &) { calls << "touch"; };
    w.listenerMousePress += [&](const qel::XMouseEvent &e) {
        calls << (e.isLeftButton(true) && e.isLeftButton(false) && !e.hasModifiers() ? "left press" : "press?");
    };
    w.listenerMouseRelease += [&](const qel::XMouseEvent &e) {
        calls << (e.isLeftButton(true) ? "left release" : "release?");
    };

    // TouchBegin returns false. A TouchEnd with no move in between fires the touch list, then a
    // left press and a left release with no modifiers, and returns true.
    EXPECT_FALSE(w.propagateEvent(touch(QEvent::TouchBegin, Qt::TouchPointPressed).get()));
    EXPECT_TRUE(w.propagateEvent(touch(QEvent::TouchEnd, Qt::TouchPointReleased).get()));
    EXPECT_EQ(calls, QStringList({"touch", "touch", "left press", "left release"}));

    calls.clear();
    w.propagateEvent(touch(QEvent::TouchBegin, Qt::TouchPointPressed).get());
    w.propagateEvent(touch(QEvent::TouchUpdate, Qt::TouchPointMoved).get());
    EXPECT_TRUE(w.propagateEvent(touch(QEvent::TouchEnd, Qt::TouchPointReleased).get()));
    EXPECT_EQ(calls, QStringList({"touch", "touch", "touch"})) << "a moved touch is no tap";
}

namespace {

// Counts every call through m_calls and returns the fixed verdict m_consume, without looking at
// the event.
class CountingDispatcher : public qel::XEventDispatcher
{
public:
    CountingDispatcher(bool consume, int *calls) : m_consume(consume), m_calls(calls) {}
    bool dispatchEvent(QWidget *, QEvent *) override
    {
        ++*m_calls;
        return m_consume;
    }

private:
    bool m_consume;
    int *m_calls;
};

} // namespace

TEST(Router, ConsumingDispatcherHidesTheEventFromEveryList)
{
    RouterButton w;
    int listened = 0;
    w.listenerMousePress += [&](const qel::XMouseEvent &) { ++listened; };
    w.listenerPointerEvent += [&] { ++listened; };
    int firstCalls = 0;
    int secondCalls = 0;
    int thirdCalls = 0;
    // Dispatchers are asked in the order they were added: the first passes the event on, the
    // second consumes it and stops the search.
    w.add_event_dispatcher(new CountingDispatcher(false, &firstCalls));
    w.add_event_dispatcher(new CountingDispatcher(true, &secondCalls));
    w.add_event_dispatcher(new CountingDispatcher(true, &thirdCalls));
    auto press = mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(w.propagateEvent(press.get()));
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 1);
    EXPECT_EQ(thirdCalls, 0) << "the first consuming dispatcher ends the search";
    EXPECT_EQ(listened, 0);

    kit::LogCapture log;
    // With true, clearing deletes all three dispatchers, which is seen as three destructor log
    // lines. Afterwards the press reaches both the press list and the pointer list, so 2.
    w.clear_event_dispatcher(true);
    EXPECT_TRUE(w.get_event_dispatcher().empty());
    EXPECT_EQ(log.countText("XEventDispatcher::~XEventDispatcher"), 3);
    EXPECT_FALSE(w.propagateEvent(press.get()));
    EXPECT_EQ(listened, 2);
}

TEST(Router, ListenerMayReplaceItsOwnList)
{
    RouterButton w;
    QStringList calls;
    w.listenerMousePress += [&](const qel::XMouseEvent &) {
        calls << "first";
        // The replacement removes "second" before it runs. The existing comment explains why the
        // replacement runs in this same fire.
        w.listenerMousePress = [&](const qel::XMouseEvent &) { calls << "replacement"; };
    };
    w.listenerMousePress += [&](const qel::XMouseEvent &) { calls << "second"; };
    auto press = mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    w.propagateEvent(press.get());
    w.propagateEvent(press.get());
    // The replacement was added under a newer id, so the running fire reaches it too.
    EXPECT_EQ(calls, QStringList({"first", "replacement", "replacement"}));
    EXPECT_EQ(w.listenerMousePress.size(), 1);
}

TEST(Router, MixInServices)
{
    RouterButton w;
    // toString names the template with its widget type, and mouse tracking is on without being
    // asked for.
    EXPECT_EQ(w.toString(), "XEventPropagation<RouterButton>");
    EXPECT_TRUE(w.testAttribute(Qt::WA_MouseTracking));
    // setBorder builds the sheet from the background colour, the border colour and the width. The
    // fourth argument does not appear in the sheet.
    w.setBorder(QColor(255, 0, 0), QColor(0, 0, 255), 3, "ignored");
    EXPECT_EQ(w.styleSheet(), "background-color:#ff0000; border-color:#0000ff; border-width:3; border-style:solid;");
    // setXStyle replaces the whole sheet, including what setBorder wrote.
    w.setXStyle("QPushButton {color:red;}");
    EXPECT_EQ(w.styleSheet(), "QPushButton {color:red;}");
    w.enableTouchEvents(true);
    EXPECT_TRUE(w.testAttribute(Qt::WA_AcceptTouchEvents));
    w.enableTouchEvents(false);
    EXPECT_FALSE(w.testAttribute(Qt::WA_AcceptTouchEvents));
}

TEST(Router, FocusAfterADelayIsDroppedWithTheWidget)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *other = new QPushButton("other");
    auto *w = new RouterButton;
    auto *gone = new RouterButton;
    layout->addWidget(other);
    layout->addWidget(w);
    layout->addWidget(gone);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kit::kHangGuardMs));
    other->setFocus();
    // setFocusMS gives the focus after a delay, not at once. The deleted widget's pending focus
    // comes to nothing, so w ends up with the focus.
    w->setFocusMS(10);
    gone->setFocusMS(5);
    delete gone;
    EXPECT_FALSE(w->hasFocus());
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->hasFocus(); }, kit::kHangGuardMs));
}

TEST(RouterDeathTest, NullDispatcherIsFatal)
{
    // The child branch runs in the process started by runSelf below, so a fatal exit does not end
    // the test run.
    if (kit::isChild()) {
        RouterButton w;
        w.add_event_dispatcher(nullptr);
        return;
    }
    const kit::ChildResult r = kit::runSelf("RouterDeathTest.NullDispatcherIsFatal");
    // Adding a null dispatcher ends the child with exit code 1 and prints "eventDispatcher ==
    // NULL".
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("eventDispatcher == NULL")) << r.out.constData() << r.err.constData();
}
