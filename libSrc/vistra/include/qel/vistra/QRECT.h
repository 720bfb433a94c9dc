#pragma once

#include "qel/vistra/VistraExport.h"

#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>

#include <vector>

namespace qel {

// Moved copies of rectangles: unlike Qt's own setters these keep the size
// when they move a rectangle. The argument is never changed.
class VISTRA_EXPORT QRECT
{
public:
    QRECT() = delete;

    static QRect setPos(const QRect &r, const QPoint &p);
    static QRect setPos(const QRect &r, int x, int y);
    static QRectF setPos(const QRectF &r, const QPointF &p);
    static QRectF setPos(const QRectF &r, double x, double y);
    static QRect setSize(const QRect &r, const QSize &s);
    static QRect setSize(const QRect &r, int width, int height);
    static QRectF setSize(const QRectF &r, const QSizeF &s);
    static QRectF setSize(const QRectF &r, double width, double height);
    static QRectF setX(const QRectF &r, double x);
    static QRectF setY(const QRectF &r, double y);
    // Moved so that x plus width (y plus height) equals the value.
    static QRectF setRight(const QRectF &r, double value);
    static QRectF setBottom(const QRectF &r, double value);
    // From the smallest to the largest coordinates, the largest just outside;
    // an empty rectangle for no points.
    static QRect calcBounds(const std::vector<QPoint> &points);
};

} // namespace qel
