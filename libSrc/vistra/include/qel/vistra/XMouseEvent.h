#pragma once

#include "qel/Vector2.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XQelEvent.h"

#include <QMouseEvent>
#include <QPoint>
#include <QString>
#include <QWidget>

namespace qel {

// A mouse press, release, double click or move as the router hands it to listeners.
class VISTRA_EXPORT XMouseEvent : public XQelEvent<QWidget, QMouseEvent>
{
public:
    XMouseEvent(QWidget *widget, QMouseEvent *event) : XQelEvent(widget, event) {}

    QPoint pos() const;
    QPoint posGlobal() const;
    Vector2 getVPos() const;

    // Qt's keyboard modifier bits of the event.
    int modifiers() const;
    bool hasModifiers() const;
    bool isShift() const;
    bool isControl() const;
    bool isAlt() const;
    // Shift, Control or Alt; Meta does not count.
    bool isAnyMetaKey() const;

    // fromButton: the button that caused the event; otherwise the held buttons.
    bool isLeftButton(bool fromButton) const;
    bool isRightButton(bool fromButton) const;
    bool isMiddleButton(bool fromButton) const;
    bool isAnyButton() const;

    QString toString() const;
};

} // namespace qel
