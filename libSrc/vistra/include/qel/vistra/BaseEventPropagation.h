#pragma once

#include "qel/XAtomic.h"
#include "qel/XEventListener.h"
#include "qel/vistra/BaseXEventDispatchers.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XEnterEvent.h"
#include "qel/vistra/XMouseEvent.h"
#include "qel/vistra/XQelKeyEvent.h"
#include "qel/vistra/XResizeEvent.h"
#include "qel/vistra/XTouchEvent.h"
#include "qel/vistra/XWheelEvent.h"

#include <QSize>

#include <functional>

namespace qel {

// The listener lists of a framework widget and the router that fills them.
// A widget hands each Qt event to the router; dispatchers see it first, then
// the event is wrapped and the list of its type is fired. A listener consumes
// by calling setConsumed(true) on the wrapper; the router returns that verdict
// and the widget then skips its Qt base class's handling. Lists may be changed
// from any thread; the router runs on the GUI thread.
class VISTRA_EXPORT BaseEventPropagation : public BaseXEventDispatchers
{
public:
    using MouseListener = XEventListener<std::function<void(const XMouseEvent &)>>;
    using BoolListener = XEventListener<std::function<void(bool)>>;
    using KeyListener = XEventListener<std::function<void(const XQelKeyEvent &)>>;

    BaseEventPropagation() = default;
    BaseEventPropagation(BaseEventPropagation &&other) noexcept;
    BaseEventPropagation &operator=(BaseEventPropagation &&other) noexcept;
    BaseEventPropagation(const BaseEventPropagation &) = delete;
    BaseEventPropagation &operator=(const BaseEventPropagation &) = delete;
    ~BaseEventPropagation() override;

    // Enter and leave delivery for every widget at once; any thread.
    static void enableEnterEvent(bool on) { atomicFlagEnterEventsEnabled.exchange(on); }
    static bool isEnterEventEnabled() { return atomicFlagEnterEventsEnabled.load(); }

    MouseListener listenerMouseMove;
    MouseListener listenerMouseDrag;
    MouseListener listenerMousePress;
    MouseListener listenerMouseRelease;
    MouseListener listenerMouseDoubleClick;
    // Offered a press first while the right button is held; consuming it keeps
    // listenerMousePress from running.
    MouseListener listenerMousePressRight;
    XEventListener<std::function<void(const XWheelEvent &)>> listenerWheel;
    // After listenerWheel: true when the wheel delta is above 0.
    BoolListener listenerWheelDirection;
    BoolListener listenerFocus;
    // Last, after every routed pointer event (not keys, focus, resize, touch end).
    XEventListener<std::function<void()>> listenerPointerEvent;
    KeyListener listenerKeyPress;
    KeyListener listenerKeyRelease;
    XEventListener<std::function<void(const XEnterEvent &)>> listenerEnter;
    // Enter (true) and leave (false), before listenerEnter.
    BoolListener listenerHover;
    XEventListener<std::function<void(const XResizeEvent &)>> listenerResize;
    // First on a resize, with the new size.
    XEventListener<std::function<void(const QSize &)>> listenerSize;
    XEventListener<std::function<void(const XTouchEvent &)>> listenerTouch;

    static XAtomic<bool> atomicFlagEnterEventsEnabled;

protected:
    // The router: true when a dispatcher or a listener consumed the event.
    bool _propagateEvent(QWidget *w, QEvent *e);

private:
    void takeLists(BaseEventPropagation &other);
    // A touch that ends without having moved is a tap: a left click at the cursor.
    static void synthesiseTap(QWidget *w);

    bool m_touchMoved = false;
};

} // namespace qel
