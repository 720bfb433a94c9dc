/*
 * Geometry of a touch line from p1 to p2 in screen coordinates, where y grows downward. upOf flips
 * the vertical difference so that up is positive. From that, the code gives the length, a compass
 * bearing in degrees clockwise from up, the quadrant, and the crossings with a rectangle's edges,
 * which are checked in right, bottom, left, top order. Coordinate differences are taken in 64
 * bits, and intersection points are clamped back to int.
 */
#include "qel/vistra/XTouchLine.h"

#include "qel/GMath.h"

#include <QLineF>

#include <cstdint>

namespace qel {

namespace {

// Differences in 64 bits: coordinates near the int limits must not overflow.
double dxOf(const QPoint &a, const QPoint &b) { return static_cast<double>(std::int64_t(b.x()) - a.x()); }
// Positive when b lies above a on screen.
double upOf(const QPoint &a, const QPoint &b) { return static_cast<double>(std::int64_t(a.y()) - b.y()); }

// Truncates toward zero and clamps to the int range, so 2.9 gives 2 and -2.9 gives -2.
int truncToInt(double v)
{
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(v);
}

// Right, bottom, left, top: the order in which a crossing is reported.
void edgesOf(const QRect &r, QLineF edges[4])
{
    const QPointF tl(r.left(), r.top()), tr(r.right(), r.top()), br(r.right(), r.bottom()), bl(r.left(), r.bottom());
    edges[0] = QLineF(tr, br);
    edges[1] = QLineF(br, bl);
    edges[2] = QLineF(bl, tl);
    edges[3] = QLineF(tl, tr);
}

} // namespace

float XTouchLine::length() const
{
    if (isDot())
        return 0.0f;
    const double dx = dxOf(p1, p2), up = upOf(p1, p2);
    // The squared length is worked out in double but narrowed to float before the square root.
    return GMath::sqrt(static_cast<float>(dx * dx + up * up));
}

float XTouchLine::length(const QPointF &a, const QPointF &b)
{
    if (a == b)
        return 0.0f;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    return GMath::sqrt(static_cast<float>(dx * dx + dy * dy));
}

// a is the angle above or below the horizontal; the signs of dx and up choose the quadrant. For
// (0,0) to (10,-10), up is 10 and a is 45, giving 45. Straight up gives 0, left gives 270 and down
// gives 180. A dot has length 0, so ratio and a are 0 and the result is 90.
float XTouchLine::degreesF() const
{
    const double dx = dxOf(p1, p2), up = upOf(p1, p2);
    const float len = length();
    // Rounding can push the ratio just past 1; the arc sine would give NaN.
    const float ratio = len > 0.0f ? GMath::clamp(static_cast<float>(up) / len, -1.0f, 1.0f) : 0.0f;
    const float a = GMath::abs(GMath::toDegrees(GMath::asin(ratio)));
    if (up >= 0)
        return dx >= 0 ? 90.0f - a : 270.0f + a;
    return dx >= 0 ? 90.0f + a : 270.0f - a;
}

// Quadrants are numbered clockwise from up-right: 0 up-right, 1 down-right, 2 down-left, 3
// up-left. A point on an axis counts toward the up or right side, because the tests use >= 0.
unsigned XTouchLine::quadrant() const
{
    const double dx = dxOf(p1, p2), up = upOf(p1, p2);
    if (up >= 0)
        return dx >= 0 ? 0 : 3;
    return dx >= 0 ? 1 : 2;
}

// Returns the first edge in edgesOf order that the segment crosses within both lines. The edge
// index is cast to INTERSECT, so the enum's first four values must keep the right, bottom, left,
// top order. QRect's right() and bottom() are the last pixel inside the rectangle.
XTouchLine::INTERSECT XTouchLine::intersetcsRect_1(const QRect &r, QPoint &at) const
{
    QLineF edges[4];
    edgesOf(r, edges);
    const QLineF line(p1, p2);
    for (int i = 0; i < 4; ++i) {
        QPointF meet;
        if (line.intersects(edges[i], &meet) == QLineF::BoundedIntersection) {
            at = QPoint(truncToInt(meet.x()), truncToInt(meet.y()));
            return static_cast<INTERSECT>(i);
        }
    }
    return INTERSECT_NONE;
}

// Returns true once crossings on two different edges are found, filling first and second in edge
// order. With only one crossing, first may be set even though the result is false.
bool XTouchLine::intersetcsRect_2(const QRect &r, QPoint &first, QPoint &second) const
{
    QLineF edges[4];
    edgesOf(r, edges);
    const QLineF line(p1, p2);
    int found = 0;
    for (int i = 0; i < 4; ++i) {
        QPointF meet;
        if (line.intersects(edges[i], &meet) != QLineF::BoundedIntersection)
            continue;
        const QPoint p(truncToInt(meet.x()), truncToInt(meet.y()));
        if (found == 0) {
            first = p;
            found = 1;
        } else {
            second = p;
            return true;
        }
    }
    return false;
}

QString XTouchLine::intersectionToString(INTERSECT value)
{
    switch (value) {
    case INTERSECT_RIGHT:
        return QStringLiteral("RIGHT");
    case INTERSECT_BOTTOM:
        return QStringLiteral("BOTTOM");
    case INTERSECT_LEFT:
        return QStringLiteral("LEFT");
    case INTERSECT_TOP:
        return QStringLiteral("TOP");
    case INTERSECT_NONE:
        return QStringLiteral("NOT_INTERESECTED");
    }
    return QStringLiteral("unknown-enum");
}

QString XTouchLine::toString() const
{
    if (isDot())
        return QStringLiteral("(%1, %2):DOT").arg(p1.x()).arg(p1.y());
    return QStringLiteral("(%1, %2) - (%3, %4)").arg(p1.x()).arg(p1.y()).arg(p2.x()).arg(p2.y());
}

} // namespace qel
