/*
 * Wraps a Qt wheel event and gives its dominant scroll amount, its integer position,
 * shift/control/alt tests and a one-line text made of delta, position and modifier names.
 */
#include "qel/vistra/XWheelEvent.h"

#include "event/mouse/ModifierText.h"

#include "qel/QtToString.h"

#include <cstdlib>

namespace qel {

int XWheelEvent::delta() const
{
    const QPoint angle = m_event->angleDelta();
    // The axis with the larger magnitude wins and a tie goes to y, so an angle of (120, -30) gives
    // 120, (0, -120) gives -120 and (50, 50) gives the y value, 50.
    return std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y();
}

QPoint XWheelEvent::pos() const { return m_event->position().toPoint(); }

bool XWheelEvent::isShift() const { return m_event->modifiers() & Qt::ShiftModifier; }
bool XWheelEvent::isControl() const { return m_event->modifiers() & Qt::ControlModifier; }
bool XWheelEvent::isAlt() const { return m_event->modifiers() & Qt::AltModifier; }
bool XWheelEvent::isAnyMetaKey() const
{
    return m_event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

QString XWheelEvent::toString() const
{
    return QStringLiteral("DELTA: ") + QString::number(delta()) + QStringLiteral(", POS: ") + qt::toString(pos()) +
           QStringLiteral(", ") + detail::modifierGroupText(static_cast<int>(m_event->modifiers()));
}

} // namespace qel
