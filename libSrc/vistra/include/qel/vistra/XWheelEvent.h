#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XQelEvent.h"

#include <QPoint>
#include <QString>
#include <QWheelEvent>
#include <QWidget>

namespace qel {

// A wheel turn as the router hands it to listeners.
class VISTRA_EXPORT XWheelEvent : public XQelEvent<QWidget, QWheelEvent>
{
public:
    XWheelEvent(QWidget *widget, QWheelEvent *event) : XQelEvent(widget, event) {}

    // The turn along the wheel's one orientation: the vertical angle delta, or
    // the horizontal one for a wheel that turns sideways.
    int delta() const;
    // A zero delta counts as positive.
    bool isPositive() const { return delta() >= 0; }
    bool isNegative() const { return delta() < 0; }
    QPoint pos() const;

    bool isShift() const;
    bool isControl() const;
    bool isAlt() const;
    bool isAnyMetaKey() const;

    QString toString() const;
};

} // namespace qel
