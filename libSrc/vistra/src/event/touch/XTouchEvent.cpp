/*
 * Read-only wrapper over a QTouchEvent. Every query goes through checked(), which passes a null
 * event to nullPointerHandling along with the file and line. It offers tests for the event type,
 * for the combined touch point states and for shift/control/alt, access to the points, a static
 * test for whether any touch device exists, and a one-line text built from all of these.
 */
#include "qel/vistra/XTouchEvent.h"

#include "qel/XError.h"

#include <QTouchDevice>

namespace qel {

// Reports a null event through nullPointerHandling before returning m_event.
const QTouchEvent *XTouchEvent::checked() const
{
    if (event() == nullptr)
        nullPointerHandling(__FILE__, __LINE__, "event() == NULL");
    return m_event;
}

bool XTouchEvent::is_Begin() const { return checked()->type() == QEvent::TouchBegin; }
bool XTouchEvent::is_Update() const { return checked()->type() == QEvent::TouchUpdate; }
bool XTouchEvent::is_End() const { return checked()->type() == QEvent::TouchEnd; }

// touchPointStates combines the states of all points, so several of these tests can be true for
// the same event.
bool XTouchEvent::isTouchPointPressed() const { return checked()->touchPointStates() & Qt::TouchPointPressed; }
bool XTouchEvent::isTouchPointMoved() const { return checked()->touchPointStates() & Qt::TouchPointMoved; }
bool XTouchEvent::isTouchPointStationary() const
{
    return checked()->touchPointStates() & Qt::TouchPointStationary;
}
bool XTouchEvent::isTouchPointReleased() const { return checked()->touchPointStates() & Qt::TouchPointReleased; }

// The modifiers are returned as an int, and the shift/control/alt tests below mask them with Qt's
// modifier flags.
int XTouchEvent::modifiers() const { return static_cast<int>(checked()->modifiers()); }
bool XTouchEvent::isShift() const { return modifiers() & Qt::ShiftModifier; }
bool XTouchEvent::isControl() const { return modifiers() & Qt::ControlModifier; }
bool XTouchEvent::isAlt() const { return modifiers() & Qt::AltModifier; }
bool XTouchEvent::isAnyMetaKey() const
{
    return modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

const QList<QTouchEvent::TouchPoint> &XTouchEvent::touchPoints() const { return checked()->touchPoints(); }

// True when Qt lists at least one touch device.
bool XTouchEvent::hasTouchDevice() { return !QTouchDevice::devices().isEmpty(); }

namespace {

// Truncates both coordinates toward zero for display.
QString xy(const QPointF &p)
{
    return QString::number(static_cast<int>(p.x())) + QLatin1Char(',') + QString::number(static_cast<int>(p.y()));
}

} // namespace

// Joins an optional META block, the event type and the point states separated by " |", then each
// point as <id>(previous, current). A single fresh touch reads "BEGIN: Pressed TP[1] {<0>(10,20,
// 10,20),}". The META block has no trailing space, so it runs into the type tag, as in "META {
// SHIFT }BEGIN:".
QString XTouchEvent::toString() const
{
    QString text;
    if (isAnyMetaKey()) {
        text += QStringLiteral("META { ");
        if (isShift())
            text += QStringLiteral("SHIFT ");
        if (isControl())
            text += QStringLiteral("CONTROL ");
        if (isAlt())
            text += QStringLiteral("ALT ");
        text += QStringLiteral("}");
    }
    if (is_Begin())
        text += QStringLiteral("BEGIN:");
    else if (is_Update())
        text += QStringLiteral("UPDATE:");
    else if (is_End())
        text += QStringLiteral("END:");
    else
        text += QStringLiteral("UNKNOWN TYPE:") + QString::number(static_cast<int>(m_event->type()));
    // Starts with a space so the states are set apart from the type tag; with no state set, only
    // that space remains.
    QString states = QStringLiteral(" ");
    if (isTouchPointPressed())
        states += QStringLiteral("Pressed |");
    if (isTouchPointStationary())
        states += QStringLiteral("Stationary |");
    if (isTouchPointMoved())
        states += QStringLiteral("Moved |");
    if (isTouchPointReleased())
        states += QStringLiteral("Released |");
    // Removes the separator left after the last state, so " Pressed |" becomes " Pressed".
    if (states.endsWith(QStringLiteral(" |")))
        states.chop(2);
    text += states;
    const QList<QTouchEvent::TouchPoint> &points = touchPoints();
    text += QStringLiteral(" TP[") + QString::number(points.size()) + QStringLiteral("] {");
    for (const QTouchEvent::TouchPoint &tp : points)
        text += QStringLiteral("<") + QString::number(tp.id()) + QStringLiteral(">(") + xy(tp.lastPos()) +
                QStringLiteral(", ") + xy(tp.pos()) + QStringLiteral("),");
    text += QStringLiteral("}");
    return text;
}

} // namespace qel
