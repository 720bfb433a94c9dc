#pragma once

#include "qel/vistra/VistraExport.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>

namespace qel {

// The straight movement of one finger from p1 to p2 in widget coordinates
// (y grows downwards). The bearing is clockwise from the top of the screen.
class VISTRA_EXPORT XTouchLine
{
public:
    // The edge of a rectangle a line crosses.
    enum INTERSECT : int { INTERSECT_RIGHT = 0, INTERSECT_BOTTOM = 1, INTERSECT_LEFT = 2, INTERSECT_TOP = 3, INTERSECT_NONE = 4 };

    XTouchLine() = default;
    XTouchLine(const QPoint &p1, const QPoint &p2) : p1(p1), p2(p2) {}

    bool isDot() const { return p1 == p2; }
    float length() const;
    // 0 for points that are equal under Qt's fuzzy comparison.
    static float length(const QPointF &a, const QPointF &b);

    // 0 up, 90 right, 180 down, 270 left; undefined for a dot.
    float degreesF() const;
    unsigned degrees() const { return static_cast<unsigned>(degreesF()); }
    // 0 up-right, 1 down-right, 2 down-left, 3 up-left.
    unsigned quadrant() const;

    // The first edge (right, bottom, left, top) the segment meets, with the
    // meeting point truncated to integers; INTERSECT_NONE leaves `at` alone.
    INTERSECT intersetcsRect_1(const QRect &r, QPoint &at) const;
    // True when the segment meets two edges; first may be set on false.
    bool intersetcsRect_2(const QRect &r, QPoint &first, QPoint &second) const;

    static QString intersectionToString(INTERSECT value);
    QString toString() const;

    QPoint p1;
    QPoint p2;
};

} // namespace qel
