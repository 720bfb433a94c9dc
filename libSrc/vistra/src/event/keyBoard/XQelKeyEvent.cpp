/*
 * Reads the key code and modifiers from the wrapped key event, each read checked by
 * QEL_CHECK_NULL; isControlKeyRight alone tests m_event directly and returns false when it is
 * null.
 */
#include "qel/vistra/XQelKeyEvent.h"

#include "qel/XError.h"

namespace qel {

int XQelKeyEvent::key() const
{
    QEL_CHECK_NULL(event());
    return m_event->key();
}

int XQelKeyEvent::modifiers() const
{
    QEL_CHECK_NULL(event());
    return static_cast<int>(m_event->modifiers());
}

bool XQelKeyEvent::hasModifiers() const { return modifiers() != 0; }
bool XQelKeyEvent::isKey(int k) const { return key() == k; }

bool XQelKeyEvent::isControlKeyRight() const { return m_event && m_event->nativeScanCode() == 105; }

QString XQelKeyEvent::toString() const { return QStringLiteral("key:") + QString::number(key()); }

} // namespace qel
