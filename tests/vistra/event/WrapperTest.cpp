/*
 * Checks the qel wrappers that pair a QWidget with a Qt event (mouse, wheel, key, resize,
 * enter/leave, focus change), the XMouseDelta drag tracker and the XMouseEventListener dispatcher.
 * Each wrapper is built on a Qt event made by hand on the stack, so no window has to be shown. The
 * wrappers are checked for the widget and event pointers they keep, their button, modifier and key
 * predicates, and their toString text. The listener tests feed events through the doAction calls
 * in a fixed order, because which release handler runs depends on the press seen before it.
 */
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/LogMessage.h"
#include "qel/vistra/XEnterEvent.h"
#include "qel/vistra/XFocusChanged.h"
#include "qel/vistra/XMouseDelta.h"
#include "qel/vistra/XMouseEvent.h"
#include "qel/vistra/XMouseEventListener.h"
#include "qel/vistra/XQelKeyEvent.h"
#include "qel/vistra/XResizeEvent.h"
#include "qel/vistra/XWheelEvent.h"

#include <gtest/gtest.h>

#include <QWidget>

using qel::XMouseDelta;
using qel::XMouseEvent;

namespace {

// Builds a mouse event whose local and scene positions are both pos and whose global position is
// 100 pixels further on each axis, so the default (3,4) gives the global (103,104) checked below.
QMouseEvent mouseEvent(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier, QPointF pos = QPointF(3, 4))
{
    return QMouseEvent(type, pos, pos, pos + QPointF(100, 100), button, buttons, modifiers);
}

} // namespace

// The Right button causes the press while Left and Right are held. The flag given to isLeftButton
// and isRightButton picks the causing button (true) or the held set (false), so Left is false as
// the cause but true as held.
TEST(Wrappers, ButtonsFromTheCauseOrFromTheHeldSet)
{
    QWidget w;
    QMouseEvent right = mouseEvent(QEvent::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    XMouseEvent e(&w, &right);
    EXPECT_FALSE(e.isLeftButton(true));
    EXPECT_TRUE(e.isLeftButton(false));
    EXPECT_TRUE(e.isRightButton(true));
    EXPECT_FALSE(e.isMiddleButton(false));
    EXPECT_TRUE(e.isAnyButton());
    EXPECT_EQ(e.widget(), &w);
    EXPECT_EQ(e.event(), &right);
    EXPECT_EQ(e.pos(), QPoint(3, 4));
    EXPECT_EQ(e.posGlobal(), QPoint(103, 104));
    // getVPos gives the same position as pos, as float coordinates.
    EXPECT_FLOAT_EQ(e.getVPos().getX(), 3.0f);
    EXPECT_FLOAT_EQ(e.getVPos().getY(), 4.0f);
    EXPECT_FALSE(e.isConsumed());
    // setConsumed works through a const reference, which is what the listener handlers receive,
    // and the non-const wrapper sees the flag afterwards.
    const XMouseEvent &constRef = e;
    constRef.setConsumed(true);
    EXPECT_TRUE(e.isConsumed());
}

TEST(Wrappers, ModifierPredicates)
{
    // Each row holds a modifier set and the expected predicate results. Meta alone sets none of
    // them, yet hasModifiers is true for any non-empty set, Meta included.
    struct Row
    {
        Qt::KeyboardModifiers modifiers;
        bool shift, control, alt, any;
    } rows[] = {
        {Qt::NoModifier, false, false, false, false},
        {Qt::MetaModifier, false, false, false, false},
        {Qt::ShiftModifier, true, false, false, true},
        {Qt::ControlModifier, false, true, false, true},
        {Qt::AltModifier | Qt::MetaModifier, false, false, true, true},
    };
    QWidget w;
    for (const Row &row : rows) {
        QMouseEvent m = mouseEvent(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, row.modifiers);
        XMouseEvent e(&w, &m);
        // The wheel wrapper is checked against the same rows, so the mouse and wheel wrappers must
        // agree on every modifier predicate.
        QWheelEvent wheel(QPointF(1, 2), QPointF(1, 2), QPoint(), QPoint(0, 120), Qt::NoButton, row.modifiers,
            Qt::NoScrollPhase, false);
        qel::XWheelEvent we(&w, &wheel);
        SCOPED_TRACE(static_cast<int>(row.modifiers));
        EXPECT_EQ(e.isShift(), row.shift);
        EXPECT_EQ(e.isControl(), row.control);
        EXPECT_EQ(e.isAlt(), row.alt);
        EXPECT_EQ(e.isAnyMetaKey(), row.any);
        EXPECT_EQ(e.hasModifiers(), row.modifiers != Qt::NoModifier);
        EXPECT_EQ(we.isShift(), row.shift);
        EXPECT_EQ(we.isControl(), row.control);
        EXPECT_EQ(we.isAlt(), row.alt);
        EXPECT_EQ(we.isAnyMetaKey(), row.any);
    }
}

TEST(Wrappers, TextForms)
{
    QWidget w;
    // toString gives the position, then a META part only when modifiers are set and a BUTTON part
    // only when buttons are held. Each item is led by a comma, in the order SHIFT, ALT, CONTROL
    // and LEFT, RIGHT, MIDDLE.
    QMouseEvent plain = mouseEvent(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(XMouseEvent(&w, &plain).toString(), "Mouse {POS: 3,4, }");
    // The printed buttons come from the held set: no button causes this move, yet LEFT is listed.
    QMouseEvent drag = mouseEvent(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(XMouseEvent(&w, &drag).toString(), "Mouse {POS: 3,4, META ( , SHIFT )BUTTON (, LEFT)}");
    QMouseEvent all = mouseEvent(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton | Qt::RightButton | Qt::MiddleButton,
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(XMouseEvent(&w, &all).toString(),
        "Mouse {POS: 3,4, META ( , SHIFT, ALT, CONTROL )BUTTON (, LEFT, RIGHT, MIDDLE)}");

    QWheelEvent wheel(QPointF(7, 8), QPointF(7, 8), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ControlModifier,
        Qt::NoScrollPhase, false);
    // The wheel text shows the vertical angle delta, -120 here, and has no button part.
    EXPECT_EQ(qel::XWheelEvent(&w, &wheel).toString(), "DELTA: -120, POS: 7,8, META ( , CONTROL )");

    // The resize text and getSize use the new size (30,20); the old size (1,1) appears in neither.
    QResizeEvent resize(QSize(30, 20), QSize(1, 1));
    qel::XResizeEvent re(&w, &resize);
    EXPECT_EQ(re.toString(), "RESIZE: 30,20, ");
    EXPECT_EQ(re.getSize(), QSize(30, 20));

    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    // The key text is the Qt key code in decimal.
    EXPECT_EQ(qel::XQelKeyEvent(&w, &key).toString(), "key:65");

    QEvent enter(QEvent::Enter);
    // One Enter event serves both wrappers: the bool argument alone decides between ENTER and
    // LEAVE.
    qel::XEnterEvent in(&w, &enter, true);
    qel::XEnterEvent out(&w, &enter, false);
    EXPECT_EQ(in.toString(), "ENTER");
    EXPECT_EQ(out.toString(), "LEAVE");
    EXPECT_TRUE(in.isEnteredComponent());
    EXPECT_TRUE(out.isExitedComponent());
}

TEST(Wrappers, ZeroWheelDeltaIsPositive)
{
    QWidget w;
    QWheelEvent zero(QPointF(1, 2), QPointF(1, 2), QPoint(), QPoint(0, 0), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    qel::XWheelEvent e(&w, &zero);
    // A zero delta counts as positive and not as negative. The listener test relies on this when
    // it sends a zero wheel event to mouseWheelForward.
    EXPECT_EQ(e.delta(), 0);
    EXPECT_TRUE(e.isPositive());
    EXPECT_FALSE(e.isNegative());
    EXPECT_EQ(e.pos(), QPoint(1, 2));
}

TEST(Wrappers, KeyPredicates)
{
    QWidget w;
    // Each row binds a key to the predicate that must accept it. The nested loops run all 17
    // predicates against all 17 keys, so a predicate that also accepted another listed key would
    // fail.
    struct Row
    {
        int key;
        bool (qel::XQelKeyEvent::*predicate)() const;
    } rows[] = {
        {Qt::Key_Alt, &qel::XQelKeyEvent::isKeyAlt},
        {Qt::Key_Control, &qel::XQelKeyEvent::isKeyControl},
        {Qt::Key_Delete, &qel::XQelKeyEvent::isKeyDelete},
        {Qt::Key_Down, &qel::XQelKeyEvent::isKeyDown},
        {Qt::Key_End, &qel::XQelKeyEvent::isKeyEnd},
        {Qt::Key_Escape, &qel::XQelKeyEvent::isKeyEscape},
        {Qt::Key_F1, &qel::XQelKeyEvent::isKeyF1},
        {Qt::Key_Home, &qel::XQelKeyEvent::isKeyHome},
        {Qt::Key_Insert, &qel::XQelKeyEvent::isKeyInsert},
        {Qt::Key_Left, &qel::XQelKeyEvent::isKeyLeft},
        {Qt::Key_PageDown, &qel::XQelKeyEvent::isKeyPageDown},
        {Qt::Key_PageUp, &qel::XQelKeyEvent::isKeyPageUp},
        {Qt::Key_Return, &qel::XQelKeyEvent::isKeyReturn},
        {Qt::Key_Right, &qel::XQelKeyEvent::isKeyRight},
        {Qt::Key_Shift, &qel::XQelKeyEvent::isKeyShift},
        {Qt::Key_Space, &qel::XQelKeyEvent::isKeySpace},
        {Qt::Key_Up, &qel::XQelKeyEvent::isKeyUp},
    };
    for (const Row &row : rows) {
        for (const Row &other : rows) {
            QKeyEvent key(QEvent::KeyPress, other.key, Qt::NoModifier);
            qel::XQelKeyEvent e(&w, &key);
            EXPECT_EQ((e.*row.predicate)(), row.key == other.key) << row.key << " vs " << other.key;
        }
    }
    // Key_Enter is a different Qt key from Key_Return, and isKeyReturn rejects it.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::NoModifier);
    EXPECT_FALSE(qel::XQelKeyEvent(&w, &enter).isKeyReturn());

    // Right Ctrl carries scan code 105 on X11; the offscreen platform sends 0.
    QKeyEvent rightCtrl(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, 105, 0, 0);
    QKeyEvent leftCtrl(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, 37, 0, 0);
    EXPECT_TRUE(qel::XQelKeyEvent(&w, &rightCtrl).isControlKeyRight());
    EXPECT_FALSE(qel::XQelKeyEvent(&w, &leftCtrl).isControlKeyRight());
    // A wrapper around no event is accepted and answers false.
    EXPECT_FALSE(qel::XQelKeyEvent(&w, nullptr).isControlKeyRight());
    QKeyEvent shiftA(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier);
    // modifiers returns the Qt modifier bits as an int.
    EXPECT_EQ(qel::XQelKeyEvent(&w, &shiftA).modifiers(), int(Qt::ShiftModifier));
    EXPECT_TRUE(qel::XQelKeyEvent(&w, &shiftA).hasModifiers());
    EXPECT_TRUE(qel::XQelKeyEvent(&w, &shiftA).isKey(Qt::Key_A));
}

TEST(Wrappers, FocusChangeRecordsBothWidgets)
{
    QWidget a;
    QWidget b;
    // Keeps the widget that lost focus and the one that gained it. Copy construction and
    // assignment take both pointers over, and a null current widget is kept as null.
    qel::XFocusChanged change(&a, &b);
    EXPECT_EQ(change.old_widget(), &a);
    EXPECT_EQ(change.current_widget(), &b);
    qel::XFocusChanged copy = change;
    copy = qel::XFocusChanged(&b, nullptr);
    EXPECT_EQ(copy.old_widget(), &b);
    EXPECT_EQ(copy.current_widget(), nullptr);
}

TEST(MouseDelta, AxisSelectorsAndResets)
{
    XMouseDelta d;
    EXPECT_FALSE(d.valid);
    // The first fromPoint on an invalid delta only records the start and sets valid; pt stays
    // (0,0), and the line segment has no defined first point.
    d.fromPoint(QPoint(10, 20), XMouseDelta::DELTA_XY);
    EXPECT_TRUE(d.valid);
    EXPECT_EQ(d.ptStart, QPoint(10, 20));
    EXPECT_EQ(d.pt, QPoint(0, 0)) << "the start point moves nothing else";
    EXPECT_FALSE(d.hasData());
    EXPECT_FALSE(d.getLineSegment().getPoint1().isDefined());

    // Later points are measured against ptStart. (15,20) under DELTA_Y gives dy = 20-20 = 0 and
    // leaves dx at 0, so hasData stays false.
    d.fromPoint(QPoint(15, 20), XMouseDelta::DELTA_Y);
    EXPECT_EQ(d.pt, QPoint(15, 20));
    EXPECT_EQ(d.dx, 0) << "DELTA_Y leaves the horizontal part alone";
    EXPECT_FALSE(d.hasData());

    // (15,27) under DELTA_XY gives dx = 15-10 = 5 and dy = 27-20 = 7. dxLast and dyLast, the
    // change since the previous dx and dy, are 5-0 and 7-0.
    d.fromPoint(QPoint(15, 27), XMouseDelta::DELTA_XY);
    EXPECT_EQ(d.pointDelta(), QPoint(5, 7));
    EXPECT_EQ(d.dxLast, 5);
    EXPECT_EQ(d.dyLast, 7);
    EXPECT_TRUE(d.hasDataX());
    EXPECT_TRUE(d.hasDataY());
    EXPECT_TRUE(d.hasDragData());

    // (18,30) under DELTA_X makes dx = 18-10 = 8 and dxLast = 8-5 = 3, while dy and dyLast keep 7.
    // getPointLast is pt less the last change, (18-3, 30-7) = (15,23), and the line segment runs
    // from there to pt.
    d.fromPoint(QPoint(18, 30), XMouseDelta::DELTA_X);
    EXPECT_EQ(d.dx, 8);
    EXPECT_EQ(d.dxLast, 3);
    EXPECT_EQ(d.dy, 7) << "DELTA_X leaves the vertical part alone";
    EXPECT_EQ(d.dyLast, 7);
    EXPECT_FLOAT_EQ(d.getPointLast().getX(), 15.0f);
    EXPECT_FLOAT_EQ(d.getPointLast().getY(), 23.0f);
    const qel::LineSegment2 segment = d.getLineSegment();
    EXPECT_FLOAT_EQ(segment.getPoint1().getX(), 15.0f);
    EXPECT_FLOAT_EQ(segment.getPoint2().getX(), 18.0f);
    EXPECT_FLOAT_EQ(segment.getPoint2().getY(), 30.0f);
    EXPECT_EQ(d.toString(), "XMouseDelta, ptStart (10,20), pt (18,30) dx:8, dy:7, dxLast:3, dyLast:7");

    // Selector 3 is none of the named values: pt moves to (50,50) while dx and dy stay 8 and 7.
    d.fromPoint(QPoint(50, 50), static_cast<XMouseDelta::DELTAS>(3));
    EXPECT_EQ(d.pt, QPoint(50, 50));
    EXPECT_EQ(d.pointDelta(), QPoint(8, 7)) << "an unknown selector only moves the point";

    // reset clears valid and the deltas but keeps pt and ptStart. The next fromMouse is again a
    // first call and takes the event position (1,1) as the new start.
    d.reset();
    EXPECT_FALSE(d.valid);
    EXPECT_EQ(d.pointDelta(), QPoint(0, 0));
    EXPECT_EQ(d.pt, QPoint(50, 50));
    EXPECT_EQ(d.ptStart, QPoint(10, 20));
    QWidget w;
    QMouseEvent m = mouseEvent(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, Qt::NoModifier, QPointF(1, 1));
    d.fromMouse(XMouseEvent(&w, &m), XMouseDelta::DELTA_XY);
    EXPECT_EQ(d.ptStart, QPoint(1, 1));
}

namespace {

// Overrides every handler to append its own name to calls, so a test can compare the whole
// sequence of handlers the dispatch ran.
class RecordingListener : public qel::XMouseEventListener
{
public:
    void mousePressLeft(const XMouseEvent &) override { calls << "pressLeft"; }
    void mousePressRight(const XMouseEvent &) override { calls << "pressRight"; }
    void mousePressMiddle(const XMouseEvent &) override { calls << "pressMiddle"; }
    void mouseReleaseLeft(const XMouseEvent &) override { calls << "releaseLeft"; }
    void mouseReleaseRight(const XMouseEvent &) override { calls << "releaseRight"; }
    void mouseReleaseMiddle(const XMouseEvent &) override { calls << "releaseMiddle"; }
    void mouseMove(const XMouseEvent &) override { calls << "move"; }
    void mouseDragLeft(const XMouseEvent &) override { calls << "dragLeft"; }
    void mouseDragRight(const XMouseEvent &) override { calls << "dragRight"; }
    void mouseDragMiddle(const XMouseEvent &) override { calls << "dragMiddle"; }
    void mouseEnter(const qel::XEnterEvent &) override { calls << "enter"; }
    void mouseLeave(const qel::XEnterEvent &) override { calls << "leave"; }
    void mouseWheelForward(const qel::XWheelEvent &) override { calls << "forward"; }
    void mouseWheelBackward(const qel::XWheelEvent &) override { calls << "backward"; }
    void mouseDoubleClick(const XMouseEvent &) override { calls << "double"; }
    QStringList calls;
};

} // namespace

TEST(MouseEventListener, PressReleaseAndDragPerButton)
{
    QWidget w;
    RecordingListener l;
    // Wraps each event and passes it to doActionMouseEvent at once; the Qt event lives only inside
    // the lambda.
    auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent m = mouseEvent(type, button, buttons);
        l.doActionMouseEvent(XMouseEvent(&w, &m));
    };
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(l.calls.isEmpty()) << "a release without a press calls nothing";

    // The press runs a press handler for each held button (Left, Right), and the move runs a drag
    // handler for each held button (Left, Middle). The first release names Left yet runs
    // releaseRight, the button whose press came before; the second release runs nothing. The move
    // with nothing held runs move, and the double click runs only mouseDoubleClick.
    send(QEvent::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton | Qt::MiddleButton);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton);
    send(QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::NoButton);
    EXPECT_EQ(l.calls, QStringList({"pressLeft", "pressRight", "dragLeft", "dragMiddle", "releaseRight", "move",
                           "double", "pressMiddle", "releaseMiddle"}));

    l.calls.clear();
    QWheelEvent zero(QPointF(1, 2), QPointF(1, 2), QPoint(), QPoint(0, 0), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QWheelEvent back(QPointF(1, 2), QPointF(1, 2), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    // A zero delta goes to mouseWheelForward and -120 to mouseWheelBackward; the bool of the enter
    // wrapper picks mouseEnter or mouseLeave.
    l.doActionWheelEvent(qel::XWheelEvent(&w, &zero));
    l.doActionWheelEvent(qel::XWheelEvent(&w, &back));
    QEvent enter(QEvent::Enter);
    l.doActionEnterEvent(qel::XEnterEvent(&w, &enter, true));
    l.doActionEnterEvent(qel::XEnterEvent(&w, &enter, false));
    EXPECT_EQ(l.calls, QStringList({"forward", "backward", "enter", "leave"}));
}

TEST(MouseEventListener, DefaultHandlersLogOnlyWithTheDebugFlag)
{
    QWidget w;
    // The base listener's handlers only log, and only while the static atomicDebugFlag is set, so
    // the first press leaves no line.
    qel::XMouseEventListener l;
    QMouseEvent press = mouseEvent(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    QWheelEvent wheel(QPointF(1, 2), QPointF(1, 2), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    kit::LogCapture log;
    l.doActionMouseEvent(XMouseEvent(&w, &press));
    EXPECT_FALSE(log.contains("XMouseEventListener::"));
    // The flag is shared by all listeners, so it is cleared right after the two calls to keep
    // other listeners from logging.
    qel::XMouseEventListener::atomicDebugFlag = true;
    l.doActionMouseEvent(XMouseEvent(&w, &press));
    l.doActionWheelEvent(qel::XWheelEvent(&w, &wheel));
    qel::XMouseEventListener::atomicDebugFlag = false;
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "XMouseEventListener::mousePressLeft, e:Mouse {POS: 3,4, BUTTON (, LEFT)}"));
    // A wheel event logs a generic mouseWheel line before the line of the forward handler it
    // dispatches to.
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "XMouseEventListener::mouseWheel => ..."));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "XMouseEventListener::mouseWheelForward, e:DELTA: 120, POS: 1,2, "));
}
