/*
 * Turns raw Qt events for a widget into typed listener calls. _propagateEvent offers each event
 * first to the dispatchers of the BaseXEventDispatchers base, and only if none handles it does it
 * wrap the event and fire the matching listener lists, reporting whether one consumed it.
 * m_touchMoved carries state from touch begin and update through to touch end. Moves hand over the
 * dispatchers, every listener list and that flag.
 */
#include "qel/vistra/BaseEventPropagation.h"

#include "qel/Logger.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

namespace qel {

namespace {

// True when the application's focus widget is w itself or one of its descendants, and false when
// nothing has focus; w must not be null.
bool hasFocusWithin(const QWidget *w)
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == w || w->isAncestorOf(focus));
}

} // namespace

// The base move runs first but takes only the dispatcher list, so other.m_touchMoved is still
// intact to copy.
BaseEventPropagation::BaseEventPropagation(BaseEventPropagation &&other) noexcept
    : BaseXEventDispatchers(std::move(other))
    , m_touchMoved(other.m_touchMoved)
{
    takeLists(other);
}

BaseEventPropagation &BaseEventPropagation::operator=(BaseEventPropagation &&other) noexcept
{
    if (this != &other) {
        BaseXEventDispatchers::operator=(std::move(other));
        m_touchMoved = other.m_touchMoved;
        takeLists(other);
    }
    return *this;
}

BaseEventPropagation::~BaseEventPropagation() = default;

// Every listener list goes through exchangeEntries here; a list added to the class but left out of
// this method would stay behind on the moved-from object.
void BaseEventPropagation::takeLists(BaseEventPropagation &other)
{
    listenerMouseMove.exchangeEntries(other.listenerMouseMove);
    listenerMouseDrag.exchangeEntries(other.listenerMouseDrag);
    listenerMousePress.exchangeEntries(other.listenerMousePress);
    listenerMouseRelease.exchangeEntries(other.listenerMouseRelease);
    listenerMouseDoubleClick.exchangeEntries(other.listenerMouseDoubleClick);
    listenerMousePressRight.exchangeEntries(other.listenerMousePressRight);
    listenerWheel.exchangeEntries(other.listenerWheel);
    listenerWheelDirection.exchangeEntries(other.listenerWheelDirection);
    listenerFocus.exchangeEntries(other.listenerFocus);
    listenerPointerEvent.exchangeEntries(other.listenerPointerEvent);
    listenerKeyPress.exchangeEntries(other.listenerKeyPress);
    listenerKeyRelease.exchangeEntries(other.listenerKeyRelease);
    listenerEnter.exchangeEntries(other.listenerEnter);
    listenerHover.exchangeEntries(other.listenerHover);
    listenerResize.exchangeEntries(other.listenerResize);
    listenerSize.exchangeEntries(other.listenerSize);
    listenerTouch.exchangeEntries(other.listenerTouch);
}

// Returns true when a dispatcher or a consuming listener handled the event, and false for a null
// event. Cases that break out of the switch (mouse, enabled enter/leave, wheel, touch
// begin/update) also fire listenerPointerEvent; those that return early (key, focus, resize, touch
// end, unlisted types) do not.
bool BaseEventPropagation::_propagateEvent(QWidget *w, QEvent *e)
{
    if (!e)
        return false;
    if (dispatch_event(w, e))
        return true;

    bool verdict = false;
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(e);
        // A press the clicked widget leaves unhandled goes on to its parents,
        // each one routed here; the focus the click gave below stays there.
        if (w && !hasFocusWithin(w))
            w->setFocus(Qt::OtherFocusReason);
        // buttons() is the held mask, so any press made while the right button is down goes to the
        // right listeners first, and a consumed right press keeps the plain press listeners from
        // firing.
        if (me->buttons() & Qt::RightButton) {
            XMouseEvent right(w, me);
            listenerMousePressRight.fire(right);
            verdict = right.isConsumed();
        }
        if (!verdict) {
            XMouseEvent press(w, me);
            listenerMousePress.fire(press);
            verdict = press.isConsumed();
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        XMouseEvent wrapped(w, static_cast<QMouseEvent *>(e));
        listenerMouseRelease.fire(wrapped);
        verdict = wrapped.isConsumed();
        break;
    }
    case QEvent::MouseButtonDblClick: {
        XMouseEvent wrapped(w, static_cast<QMouseEvent *>(e));
        listenerMouseDoubleClick.fire(wrapped);
        verdict = wrapped.isConsumed();
        break;
    }
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(e);
        XMouseEvent wrapped(w, me);
        // Movement with no button held goes to the move listeners and with any button held to the
        // drag listeners, never both.
        if (me->buttons() == Qt::NoButton)
            listenerMouseMove.fire(wrapped);
        else
            listenerMouseDrag.fire(wrapped);
        verdict = wrapped.isConsumed();
        break;
    }
    case QEvent::KeyPress: {
        XQelKeyEvent wrapped(w, static_cast<QKeyEvent *>(e));
        listenerKeyPress.fire(wrapped);
        return wrapped.isConsumed();
    }
    case QEvent::KeyRelease: {
        XQelKeyEvent wrapped(w, static_cast<QKeyEvent *>(e));
        listenerKeyRelease.fire(wrapped);
        return wrapped.isConsumed();
    }
    case QEvent::FocusIn:
        listenerFocus.fire(true);
        return false;
    case QEvent::FocusOut:
        listenerFocus.fire(false);
        return false;
    case QEvent::Enter:
    case QEvent::Leave: {
        // When enter events are disabled, neither the hover nor the enter listeners run and the
        // event is left unhandled.
        if (!isEnterEventEnabled())
            return false;
        const bool entered = e->type() == QEvent::Enter;
        listenerHover.fire(entered);
        XEnterEvent wrapped(w, e, entered);
        listenerEnter.fire(wrapped);
        verdict = wrapped.isConsumed();
        if (verdict) {
            logWarn(entered ? "BaseEventPropagation::_propagateUpdateEvent, Enter, CONSUMED"
                            : "BaseEventPropagation::_propagateUpdateEvent, Leave, CONSUMED");
        }
        break;
    }
    case QEvent::Resize: {
        auto *re = static_cast<QResizeEvent *>(e);
        listenerSize.fire(re->size());
        XResizeEvent wrapped(w, re);
        listenerResize.fire(wrapped);
        return wrapped.isConsumed();
    }
    case QEvent::Wheel: {
        XWheelEvent wrapped(w, static_cast<QWheelEvent *>(e));
        listenerWheel.fire(wrapped);
        verdict = wrapped.isConsumed();
        // The direction listener fires whether or not the wheel was consumed; delta() > 0 gives
        // true, and zero or negative gives false.
        listenerWheelDirection.fire(wrapped.delta() > 0);
        break;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate: {
        // Begin clears m_touchMoved and any update sets it, so at touch end the flag tells whether
        // the touch moved.
        m_touchMoved = e->type() == QEvent::TouchUpdate;
        XTouchEvent wrapped(w, static_cast<QTouchEvent *>(e));
        listenerTouch.fire(wrapped);
        verdict = wrapped.isConsumed();
        break;
    }
    case QEvent::TouchEnd: {
        XTouchEvent wrapped(w, static_cast<QTouchEvent *>(e));
        listenerTouch.fire(wrapped);
        // A touch that ended with no update in between is turned into a left click; the flag is
        // reset either way, and touch end always reports handled.
        if (!m_touchMoved)
            synthesiseTap(w);
        m_touchMoved = false;
        return true;
    }
    default:
        return false;
    }
    listenerPointerEvent.fire();
    return verdict;
}

// Sends a left press and then a left release synchronously to w, at the cursor's current position
// mapped into w's coordinates; a null w gets nothing.
void BaseEventPropagation::synthesiseTap(QWidget *w)
{
    if (!w)
        return;
    const QPoint global = QCursor::pos();
    const QPoint local = w->mapFromGlobal(global);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QCoreApplication::sendEvent(w, &release);
}

} // namespace qel
