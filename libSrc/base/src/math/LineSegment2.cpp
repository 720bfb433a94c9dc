/*
 * Formats a 2D segment as its endpoints and x and y deltas, or as NOT DEFINED when isDefined
 * fails.
 */
#include "qel/LineSegment2.h"

#include "qel/xformat.h"

namespace qel {

QString LineSegment2::toString() const
{
    if (!isDefined())
        return QStringLiteral("NOT DEFINED");
    return xformat("$-$, deltaX:$, deltaY:$", m_point1, m_point2, getDeltaX(), getDeltaY());
}

} // namespace qel
