#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XQelEvent.h"

#include <QList>
#include <QString>
#include <QTouchEvent>
#include <QWidget>

namespace qel {

// A touch begin, update or end as the router hands it to listeners. The
// queries need the event; a wrapper without one is a fatal error.
class VISTRA_EXPORT XTouchEvent : public XQelEvent<QWidget, QTouchEvent>
{
public:
    XTouchEvent(QWidget *widget, QTouchEvent *event) : XQelEvent(widget, event) {}

    bool is_Begin() const;
    bool is_Update() const;
    bool is_End() const;

    // The combined states of all touch points hold the bit.
    bool isTouchPointPressed() const;
    bool isTouchPointMoved() const;
    bool isTouchPointStationary() const;
    bool isTouchPointReleased() const;

    int modifiers() const;
    bool hasModifiers() const { return modifiers() != 0; }
    bool isShift() const;
    bool isControl() const;
    bool isAlt() const;
    bool isAnyMetaKey() const;

    const QList<QTouchEvent::TouchPoint> &touchPoints() const;

    // Qt lists at least one touch device.
    static bool hasTouchDevice();

    // Debug text: modifiers, type, states and every point's last and current position.
    QString toString() const;

private:
    const QTouchEvent *checked() const;
};

} // namespace qel
