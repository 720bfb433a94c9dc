/*
 * Loads three touch tuning values from an XNode and saves them back to it: the gesture timeout,
 * the minimum line length and the angle tolerance. Any value that is missing or out of range is
 * replaced by its default, and the default is written into the node.
 */
#include "qel/vistra/XTouchParameter.h"

#include "qel/XError.h"
#include "qel/XNode.h"

#include <limits>

namespace qel {

namespace {

// Parses the stored text as an unsigned 64-bit number. If parsing fails or the value is above T's
// maximum, the field gets def and the node is updated to match. For example, "5000000000" for a
// 32-bit field falls back to its default of 100.
template <typename T>
void readOrDefault(XNode *n, const QString &key, T &field, T def)
{
    bool ok = false;
    const qulonglong v = n->getString(key).toULongLong(&ok);
    if (ok && v <= static_cast<qulonglong>(std::numeric_limits<T>::max())) {
        field = static_cast<T>(v);
        return;
    }
    field = def;
    n->setString(key, QString::number(def));
}

} // namespace

void XTouchParameter::fromNode(XNode *n)
{
    QEL_CHECK_NULL(n);
    readOrDefault<std::uint64_t>(n, QStringLiteral("timeout"), timeout, 500);
    readOrDefault<std::uint32_t>(n, QStringLiteral("minLenLine"), minLenLine, 100);
    readOrDefault<std::uint32_t>(n, QStringLiteral("degreeTolerance"), degreeTolerance, 10);
}

void XTouchParameter::toNode(XNode *n) const
{
    QEL_CHECK_NULL(n);
    // The timeout is stored as 32 bits, so only values up to 4294967295 come back unchanged
    // through fromNode.
    n->setUInt(QStringLiteral("timeout"), static_cast<std::uint32_t>(timeout));
    n->setUInt(QStringLiteral("minLenLine"), minLenLine);
    n->setUInt(QStringLiteral("degreeTolerance"), degreeTolerance);
}

QString XTouchParameter::toString() const
{
    return QStringLiteral("degreeTolerance:%1, minLen:%2, timeout:%3").arg(degreeTolerance).arg(minLenLine).arg(timeout);
}

} // namespace qel
