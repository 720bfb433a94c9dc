/*
 * Gives readable text for a basic touch gesture: its direction as a word, and its point list in
 * shortened form for logging.
 */
#include "qel/vistra/XBasicTouchEvent.h"

namespace qel {

QString XBasicTouchEvent::toString() const
{
    switch (direction) {
    case DIRECTION_TOP:
        return QStringLiteral("TOP");
    case DIRECTION_RIGHT:
        return QStringLiteral("RIGHT");
    case DIRECTION_BOTTOM:
        return QStringLiteral("BOTTOM");
    case DIRECTION_LEFT:
        return QStringLiteral("LEFT");
    default:
        // Any direction value outside the four named constants prints as a marker instead of
        // failing.
        return QStringLiteral("??? DIRECTION");
    }
}

QString XBasicTouchEvent::toStringPoints() const
{
    const auto xy = [](const QPoint &p) { return QString::number(p.x()) + QLatin1Char('/') + QString::number(p.y()); };
    const std::size_t n = points.size();
    QString text = QStringLiteral("[") + QString::number(n) + QStringLiteral("] {");
    // Long lists are shortened to the first five and the last five points. For 12 points that is
    // indices 0 to 4, then "... ", then indices 7 to 11. Fewer than 10 points are all printed, and
    // an empty list gives "[0] {}".
    if (n >= 10) {
        for (std::size_t i = 0; i < 5; ++i)
            text += xy(points[i]) + QStringLiteral(", ");
        text += QStringLiteral("... ");
        for (std::size_t i = n - 5; i < n; ++i)
            text += (i > n - 5 ? QStringLiteral(", ") : QString()) + xy(points[i]);
    } else {
        for (std::size_t i = 0; i < n; ++i)
            text += (i > 0 ? QStringLiteral(", ") : QString()) + xy(points[i]);
    }
    text += QStringLiteral("}");
    return text;
}

} // namespace qel
