/*
 * Reads the size from the wrapped resize event and renders it as "RESIZE: <size>, ".
 */
#include "qel/vistra/XResizeEvent.h"

#include "qel/QtToString.h"

namespace qel {

QSize XResizeEvent::getSize() const { return m_event->size(); }

QString XResizeEvent::toString() const
{
    return QStringLiteral("RESIZE: ") + qt::toString(getSize()) + QStringLiteral(", ");
}

} // namespace qel
