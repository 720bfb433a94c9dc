#pragma once

// Plane geometry over the integer types and Vector2: bounding boxes,
// point in polygon, orientation, segment crossing, a pseudo-angle and the
// foot of a perpendicular restricted to a segment. Static operations only.
//
// Polygons are their corners in order, the last joined to the first. The
// containment tests truncate corners toward zero to 32-bit integers, so a
// polygon must lie within the 32-bit range; the lower end of an edge counts,
// the upper does not, so of a square's borders the left and bottom (smaller
// coordinates) are inside, the right and top are not.
// Kept on purpose: theta takes its differences in 32-bit arithmetic.

#include "qel/BaseExport.h"
#include "qel/GLine.h"
#include "qel/GPoint.h"
#include "qel/GRect.h"
#include "qel/Vector2.h"

#include <vector>

namespace qel {

class PointIterator2;

class BASE_EXPORT GeoAlgo2D
{
public:
    // Float form: x, y the minima, width and height the float extents, each
    // truncated toward zero; no points give (2147483648, 2147483648,
    // -4294967296, -4294967296).
    static GRect calculateBounds(const std::vector<Vector2> &points);
    // The same over the points the iterator still yields; exhausts it.
    static GRect calculateBounds(PointIterator2 &points);
    // Integer form over the first count entries; extents in 32-bit arithmetic.
    static GRect calculateBounds(const int *xs, const int *ys, int count);

    static bool contains(const Vector2 &point, const std::vector<Vector2> &polygon);
    // The iterator must stand at its start; it is reset and walked.
    static bool contains(const Vector2 &point, PointIterator2 &polygon);
    static bool contains(double x, double y, const int *xs, const int *ys, int count);
    // 1 inside, 0 not.
    static int inside(const GPoint &point, const std::vector<GPoint> &polygon);
    static int inside(const GPoint &point, const GPoint *polygon, int count);

    // +1 counter-clockwise, -1 clockwise; collinear: -1 when p2 lies behind
    // p0, +1 beyond p1, 0 on the segment p0-p1.
    static int ccw(const GPoint &p0, const GPoint &p1, const GPoint &p2);
    // The segments cross or touch (collinear overlaps count).
    static bool intersect(GLine l1, GLine l2);
    // A pseudo-angle from 0 up to 360 that grows with the direction's angle
    // (0, 90, 180, 270 on the axes; not degrees in between).
    static float theta(const GPoint &p1, const GPoint &p2);
    // The foot of the perpendicular from the point on the line through a and
    // b; with restrict, not defined when it lies outside the box of a and b.
    static Vector2 getBasePoint(const Vector2 &a, const Vector2 &b, const Vector2 &point, bool restrict);
};

} // namespace qel
