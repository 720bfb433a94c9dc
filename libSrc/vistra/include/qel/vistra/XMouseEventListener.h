#pragma once

#include "qel/XAtomic.h"
#include "qel/vistra/VistraExport.h"

namespace qel {

class XEnterEvent;
class XMouseEvent;
class XWheelEvent;

// Turns the typed mouse, wheel and enter events of a widget into one virtual
// call per button and action. An owner adds doActionMouseEvent to the widget's
// press, release, double-click, move and drag lists, doActionWheelEvent to its
// wheel list and doActionEnterEvent to its enter list, and overrides the
// handlers it needs. GUI thread only.
class VISTRA_EXPORT XMouseEventListener
{
public:
    XMouseEventListener() = default;
    XMouseEventListener(const XMouseEventListener &) = default;
    XMouseEventListener &operator=(const XMouseEventListener &) = default;
    virtual ~XMouseEventListener();

    virtual void mousePressLeft(const XMouseEvent &e);
    virtual void mousePressRight(const XMouseEvent &e);
    virtual void mousePressMiddle(const XMouseEvent &e);
    virtual void mouseReleaseLeft(const XMouseEvent &e);
    virtual void mouseReleaseRight(const XMouseEvent &e);
    virtual void mouseReleaseMiddle(const XMouseEvent &e);
    virtual void mouseMove(const XMouseEvent &e);
    virtual void mouseDragLeft(const XMouseEvent &e);
    virtual void mouseDragRight(const XMouseEvent &e);
    virtual void mouseDragMiddle(const XMouseEvent &e);
    virtual void mouseEnter(const XEnterEvent &e);
    virtual void mouseLeave(const XEnterEvent &e);
    virtual void mouseWheel(const XWheelEvent &e, bool forward);
    virtual void mouseWheelForward(const XWheelEvent &e);
    virtual void mouseWheelBackward(const XWheelEvent &e);
    virtual void mouseDoubleClick(const XMouseEvent &e);

    // A press calls the handler of every held button (left, right, middle) and
    // remembers the last; the next release calls only that button's handler.
    void doActionMouseEvent(const XMouseEvent &e);
    void doActionWheelEvent(const XWheelEvent &e);
    void doActionEnterEvent(const XEnterEvent &e);

    static XAtomic<bool> atomicDebugFlag;

private:
    // 0 none, 1 left, 2 right, 3 middle.
    int m_pressed = 0;
};

} // namespace qel
