/*
 * Formats an event as its wrapped framework event in braces, followed by the local position.
 */
#include "qel/vistra/lw/LWMouseEvent.h"

#include "qel/QtToString.h"
#include "qel/vistra/XMouseEvent.h"

namespace qel {
namespace LW {

QString LWMouseEvent::toString() const
{
    return QStringLiteral("{%1}, local pos:%2").arg(m_event ? m_event->toString() : QString(), qt::toString(m_pos));
}

} // namespace LW
} // namespace qel
