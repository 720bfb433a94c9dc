/*
 * Pure helpers that return changed copies of QRect and QRectF: moved to a new place with the same
 * size, or resized with the same top-left corner. A further helper gives the bounding box of a
 * list of points.
 */
#include "qel/vistra/QRECT.h"

#include <algorithm>

namespace qel {

QRect QRECT::setPos(const QRect &r, const QPoint &p) { return QRect(p, r.size()); }
QRect QRECT::setPos(const QRect &r, int x, int y) { return QRect(QPoint(x, y), r.size()); }
QRectF QRECT::setPos(const QRectF &r, const QPointF &p) { return QRectF(p, r.size()); }
QRectF QRECT::setPos(const QRectF &r, double x, double y) { return QRectF(QPointF(x, y), r.size()); }
QRect QRECT::setSize(const QRect &r, const QSize &s) { return QRect(r.topLeft(), s); }
QRect QRECT::setSize(const QRect &r, int width, int height) { return QRect(r.topLeft(), QSize(width, height)); }
QRectF QRECT::setSize(const QRectF &r, const QSizeF &s) { return QRectF(r.topLeft(), s); }
QRectF QRECT::setSize(const QRectF &r, double width, double height)
{
    return QRectF(r.topLeft(), QSizeF(width, height));
}
QRectF QRECT::setX(const QRectF &r, double x) { return QRectF(QPointF(x, r.y()), r.size()); }
QRectF QRECT::setY(const QRectF &r, double y) { return QRectF(QPointF(r.x(), y), r.size()); }
// Moves the rectangle so that its right edge lands on value, keeping the width; x 0 with width 10
// and value 30 gives x 20.
QRectF QRECT::setRight(const QRectF &r, double value) { return setX(r, value - r.width()); }
QRectF QRECT::setBottom(const QRectF &r, double value) { return setY(r, value - r.height()); }

QRect QRECT::calcBounds(const std::vector<QPoint> &points)
{
    // No points give a null QRect.
    if (points.empty())
        return QRect();
    int minX = points.front().x();
    int maxX = minX;
    int minY = points.front().y();
    int maxY = minY;
    for (const QPoint &p : points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    // The size is the span between extremes: points (1,1) and (4,3) give x 1, y 1, width 3, height
    // 2, and a single point gives a 0 by 0 rectangle.
    return QRect(minX, minY, maxX - minX, maxY - minY);
}

} // namespace qel
