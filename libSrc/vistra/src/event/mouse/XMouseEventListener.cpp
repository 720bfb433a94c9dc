/*
 * Turns Qt mouse, wheel and enter events into one callback per button and action; the callbacks
 * defined here only log the event when the atomic debug flag is set. doActionMouseEvent dispatches
 * on the Qt event type and stores in m_pressed which button was pressed last, so the next release
 * goes to that button's release callback. doActionWheelEvent reports a wheel turn as forward or
 * backward through mouseWheel, and doActionEnterEvent reports enter or leave. A press must come
 * before its release for a release callback to fire, because the release clears m_pressed back to
 * 0.
 */
#include "qel/vistra/XMouseEventListener.h"

#include "qel/Logger.h"
#include "qel/vistra/XEnterEvent.h"
#include "qel/vistra/XMouseEvent.h"
#include "qel/vistra/XWheelEvent.h"

namespace qel {

XMouseEventListener::~XMouseEventListener() = default;

namespace {
// Builds the log text only when atomicDebugFlag is set, so the event's toString() is never called
// while debugging is off; the "$" in the format is filled with that text.
template <typename E>
void trace(const char *format, const E &e)
{
    if (XMouseEventListener::atomicDebugFlag)
        logDebug(format, e.toString());
}
} // namespace

void XMouseEventListener::mousePressLeft(const XMouseEvent &e) { trace("XMouseEventListener::mousePressLeft, e:$", e); }
void XMouseEventListener::mousePressRight(const XMouseEvent &e)
{
    trace("XMouseEventListener::mousePressRight, e:$", e);
}
void XMouseEventListener::mousePressMiddle(const XMouseEvent &e)
{
    trace("XMouseEventListener::mousePressMiddle, e:$", e);
}
void XMouseEventListener::mouseReleaseLeft(const XMouseEvent &e)
{
    trace("XMouseEventListener::mouseReleaseLeft, e:$", e);
}
void XMouseEventListener::mouseReleaseRight(const XMouseEvent &e)
{
    trace("XMouseEventListener::mouseReleaseRight, e:$", e);
}
void XMouseEventListener::mouseReleaseMiddle(const XMouseEvent &e)
{
    trace("XMouseEventListener::mouseReleaseMiddle, e:$", e);
}
void XMouseEventListener::mouseMove(const XMouseEvent &e) { trace("XMouseEventListener::mouseMove, e:$", e); }
void XMouseEventListener::mouseDragLeft(const XMouseEvent &e) { trace("XMouseEventListener::mouseDragLeft, e:$", e); }
void XMouseEventListener::mouseDragRight(const XMouseEvent &e)
{
    trace("XMouseEventListener::mouseDragRight, e:$", e);
}
void XMouseEventListener::mouseDragMiddle(const XMouseEvent &e)
{
    trace("XMouseEventListener::mouseDragMiddle, e:$", e);
}
void XMouseEventListener::mouseEnter(const XEnterEvent &e) { trace("XMouseEventListener::mouseEnter, e:$", e); }
void XMouseEventListener::mouseLeave(const XEnterEvent &e) { trace("XMouseEventListener::mouseLeave, e:$", e); }

// Logs without the event text, then hands the event to one of the two directional callbacks; the
// caller decides the direction.
void XMouseEventListener::mouseWheel(const XWheelEvent &e, bool forward)
{
    if (atomicDebugFlag)
        logDebug("XMouseEventListener::mouseWheel => ...");
    if (forward)
        mouseWheelForward(e);
    else
        mouseWheelBackward(e);
}

void XMouseEventListener::mouseWheelForward(const XWheelEvent &e)
{
    trace("XMouseEventListener::mouseWheelForward, e:$", e);
}
void XMouseEventListener::mouseWheelBackward(const XWheelEvent &e)
{
    trace("XMouseEventListener::mouseWheelBackward, e:$", e);
}
void XMouseEventListener::mouseDoubleClick(const XMouseEvent &e)
{
    trace("XMouseEventListener::mouseDoubleClick, e:$", e);
}

// A wrapper with no underlying Qt event produces no callback at all.
void XMouseEventListener::doActionMouseEvent(const XMouseEvent &e)
{
    const QMouseEvent *event = e.event();
    if (!event)
        return;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The three button tests are independent. If several buttons read as pressed, each press
        // callback fires and m_pressed keeps the last match, so middle (3) wins over right (2),
        // which wins over left (1).
        if (e.isLeftButton(false)) {
            m_pressed = 1;
            mousePressLeft(e);
        }
        if (e.isRightButton(false)) {
            m_pressed = 2;
            mousePressRight(e);
        }
        if (e.isMiddleButton(false)) {
            m_pressed = 3;
            mousePressMiddle(e);
        }
        break;
    case QEvent::MouseButtonRelease:
        // The release callback is chosen from the button remembered at press time, not from the
        // release event. With no recorded press (m_pressed 0) nothing fires, and the reset to 0
        // means a second release in a row also fires nothing.
        switch (m_pressed) {
        case 1: mouseReleaseLeft(e); break;
        case 2: mouseReleaseRight(e); break;
        case 3: mouseReleaseMiddle(e); break;
        default: break;
        }
        m_pressed = 0;
        break;
    case QEvent::MouseButtonDblClick:
        mouseDoubleClick(e);
        break;
    case QEvent::MouseMove:
        // A move with no button held is a plain move. With buttons held, each held button gets its
        // own drag callback, so a left-and-right drag fires two callbacks.
        if (!e.isAnyButton()) {
            mouseMove(e);
            break;
        }
        if (e.isLeftButton(false))
            mouseDragLeft(e);
        if (e.isRightButton(false))
            mouseDragRight(e);
        if (e.isMiddleButton(false))
            mouseDragMiddle(e);
        break;
    default:
        break;
    }
}

// A positive wheel event counts as forward; anything else counts as backward.
void XMouseEventListener::doActionWheelEvent(const XWheelEvent &e) { mouseWheel(e, e.isPositive()); }

void XMouseEventListener::doActionEnterEvent(const XEnterEvent &e)
{
    // A single event type covers both directions: isEnteredComponent picks enter, otherwise the
    // event is reported as leave.
    if (e.isEnteredComponent())
        mouseEnter(e);
    else
        mouseLeave(e);
}

} // namespace qel
