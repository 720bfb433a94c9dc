/*
 * Wraps a QMouseEvent to answer position, modifier and button queries and to build a log string.
 * Modifier queries go through modifiers(), which checks the event for null, while position and
 * button queries read m_event directly.
 */
#include "qel/vistra/XMouseEvent.h"

#include "event/mouse/ModifierText.h"

#include "qel/QtToString.h"
#include "qel/XError.h"

namespace qel {

QPoint XMouseEvent::pos() const { return m_event->pos(); }
QPoint XMouseEvent::posGlobal() const { return m_event->globalPos(); }

Vector2 XMouseEvent::getVPos() const
{
    const QPoint p = m_event->pos();
    return Vector2(static_cast<float>(p.x()), static_cast<float>(p.y()));
}

int XMouseEvent::modifiers() const
{
    QEL_CHECK_NULL(event());
    return static_cast<int>(m_event->modifiers());
}

bool XMouseEvent::hasModifiers() const { return modifiers() != 0; }
bool XMouseEvent::isShift() const { return modifiers() & Qt::ShiftModifier; }
bool XMouseEvent::isControl() const { return modifiers() & Qt::ControlModifier; }
bool XMouseEvent::isAlt() const { return modifiers() & Qt::AltModifier; }
// Meta itself is not tested; only Shift, Control or Alt make this true.
bool XMouseEvent::isAnyMetaKey() const
{
    return modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

namespace {
// fromButton true compares the button that caused this event, and false tests the held-buttons
// mask. On a left release with right still held, button() is left and buttons() is right only, so
// isLeftButton(true) is true and isLeftButton(false) is false.
bool hasButton(const QMouseEvent *e, bool fromButton, Qt::MouseButton b)
{
    return fromButton ? e->button() == b : (e->buttons() & b) != 0;
}
} // namespace

bool XMouseEvent::isLeftButton(bool fromButton) const { return hasButton(m_event, fromButton, Qt::LeftButton); }
bool XMouseEvent::isRightButton(bool fromButton) const { return hasButton(m_event, fromButton, Qt::RightButton); }
bool XMouseEvent::isMiddleButton(bool fromButton) const
{
    return hasButton(m_event, fromButton, Qt::MiddleButton);
}
bool XMouseEvent::isAnyButton() const
{
    return m_event->buttons() & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton);
}

// Buttons are listed from the held mask, so a release event shows only the buttons still down.
QString XMouseEvent::toString() const
{
    QString text = QStringLiteral("Mouse {POS: ") + qt::toString(pos()) + QStringLiteral(", ");
    text += detail::modifierGroupText(modifiers());
    if (isAnyButton()) {
        text += QStringLiteral("BUTTON (");
        if (isLeftButton(false))
            text += QStringLiteral(", LEFT");
        if (isRightButton(false))
            text += QStringLiteral(", RIGHT");
        if (isMiddleButton(false))
            text += QStringLiteral(", MIDDLE");
        text += QLatin1Char(')');
    }
    text += QLatin1Char('}');
    return text;
}

} // namespace qel
