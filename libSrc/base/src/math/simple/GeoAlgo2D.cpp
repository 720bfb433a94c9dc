/*
 * Gives integer bounding boxes of point sets, point-in-polygon tests, an orientation test of three
 * points, a segment crossing test, a pseudo-angle between two points and the foot of a
 * perpendicular. The three contains forms first reject points outside the polygon's bounding box,
 * then share one crossing walk over corners truncated to 32-bit integers. inside converts GPoint
 * corners to plain int arrays and calls the int form of contains. The PointIterator2 forms consume
 * the iterator: calculateBounds reads it to its end, so contains reads the last corner and resets
 * it before walking.
 */
#include "qel/GeoAlgo2D.h"

#include "qel/Line2.h"
#include "qel/PointIterator2.h"

#include <cstdint>
#include <cstdlib>

namespace qel {

namespace {

// Float corners as 32-bit integers, truncated toward zero (low 32 bits of
// the 64-bit truncation, so no value is undefined).
std::int32_t corner32(float v)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(detail::truncToInt64(v)));
}

// Extremes start at plus and minus 2^31 so the first point sets all four; with no points added the
// width and height passed to GRect are negative.
struct FloatBounds
{
    float minX = 2147483648.0f, minY = 2147483648.0f;
    float maxX = -2147483648.0f, maxY = -2147483648.0f;

    void add(const Vector2 &p)
    {
        if (p.getX() < minX)
            minX = p.getX();
        if (p.getX() > maxX)
            maxX = p.getX();
        if (p.getY() < minY)
            minY = p.getY();
        if (p.getY() > maxY)
            maxY = p.getY();
    }
    // The origin is the truncated minimum and the extents are the truncated float differences, so
    // x from 0.5 to 3.7 gives origin 0 and width 3.
    GRect rect() const
    {
        return GRect(detail::truncToInt64(minX), detail::truncToInt64(minY), detail::truncToInt64(maxX - minX),
            detail::truncToInt64(maxY - minY));
    }
};

// The crossing walk shared by every containment form. `corner(i)` gives
// corner i as 32-bit integers; (lastx, lasty) starts at the last corner.
template <typename Corner>
bool crossingWalk(double px, double py, int count, std::int32_t lastx, std::int32_t lasty, Corner corner)
{
    int hits = 0;
    for (int i = 0; i < count; ++i) {
        std::int32_t curx, cury;
        corner(i, curx, cury);
        const std::int32_t prevx = lastx, prevy = lasty;
        lastx = curx;
        lasty = cury;
        // A horizontal edge cannot cross the horizontal ray from the point, so it adds nothing.
        if (cury == prevy)
            continue;
        std::int32_t leftx;
        // The ray runs toward +x: an edge whose right end is at or left of px is skipped, and
        // leftx is its left end.
        if (curx < prevx) {
            if (px >= prevx)
                continue;
            leftx = curx;
        } else {
            if (px >= curx)
                continue;
            leftx = prevx;
        }
        double test1, test2;
        // The y range is half-open, including the lower end and excluding the upper, so a corner
        // exactly at the ray's height is counted once, for the edge whose lower end it is.
        if (cury < prevy) {
            if (py < cury || py >= prevy)
                continue;
            if (px < leftx) {
                ++hits;
                continue;
            }
            test1 = px - curx;
            test2 = py - cury;
        } else {
            if (py < prevy || py >= cury)
                continue;
            if (px < leftx) {
                ++hits;
                continue;
            }
            test1 = px - prevx;
            test2 = py - prevy;
        }
        const double dy = detail::sub32(prevy, cury);
        const double dx = detail::sub32(prevx, curx);
        // The crossing's x offset from the lower corner is test2 * dx / dy; a crossing right of
        // the point counts as a hit.
        if (test2 / dy * dx > test1)
            ++hits;
    }
    // An odd count means inside; e.g. square (0,0),(4,0),(4,4),(0,4) and point (2,2): only edge
    // (4,0)-(4,4) hits, giving 1, so inside.
    return (hits & 1) != 0;
}

// The point is truncated before the box test, so (2.9, -0.5) is tested as (2, 0).
bool inBox(const GRect &box, double px, double py)
{
    return box.containsPoint(detail::truncToInt64(px), detail::truncToInt64(py));
}

int sign128(__int128 a, __int128 b)
{
    return a > b ? 1 : (a < b ? -1 : 0);
}

} // namespace

GRect GeoAlgo2D::calculateBounds(const std::vector<Vector2> &points)
{
    FloatBounds b;
    for (const Vector2 &p : points)
        b.add(p);
    return b.rect();
}

GRect GeoAlgo2D::calculateBounds(PointIterator2 &points)
{
    FloatBounds b;
    while (points.hasMorePoints())
        b.add(points.nextPoint());
    return b.rect();
}

GRect GeoAlgo2D::calculateBounds(const int *xs, const int *ys, int count)
{
    // Start at the int32 extremes so the first corner sets all four values.
    std::int32_t minX = 2147483647, minY = 2147483647, maxX = -2147483647 - 1, maxY = -2147483647 - 1;
    for (int i = 0; i < count; ++i) {
        if (xs[i] < minX)
            minX = xs[i];
        if (xs[i] > maxX)
            maxX = xs[i];
        if (ys[i] < minY)
            minY = ys[i];
        if (ys[i] > maxY)
            maxY = ys[i];
    }
    return GRect(minX, minY, detail::sub32(maxX, minX), detail::sub32(maxY, minY));
}

bool GeoAlgo2D::contains(const Vector2 &point, const std::vector<Vector2> &polygon)
{
    const int n = static_cast<int>(polygon.size());
    // Fewer than three corners never contain a point; the box check spares the walk for far
    // points.
    if (n < 3 || !inBox(calculateBounds(polygon), point.getX(), point.getY()))
        return false;
    // Starting at the last corner makes the first edge the closing edge from corner n - 1 to
    // corner 0.
    return crossingWalk(point.getX(), point.getY(), n, corner32(polygon[n - 1].getX()), corner32(polygon[n - 1].getY()),
        [&polygon](int i, std::int32_t &x, std::int32_t &y) {
            x = corner32(polygon[i].getX());
            y = corner32(polygon[i].getY());
        });
}

bool GeoAlgo2D::contains(const Vector2 &point, PointIterator2 &polygon)
{
    const int n = polygon.size();
    if (n < 3 || !inBox(calculateBounds(polygon), point.getX(), point.getY()))
        return false;
    // The last corner is read before the reset; the lambda ignores the index because the walk asks
    // for each corner exactly once, in order 0 to n - 1.
    const Vector2 last = polygon.lastPoint();
    polygon.reset();
    return crossingWalk(point.getX(), point.getY(), n, corner32(last.getX()), corner32(last.getY()),
        [&polygon](int, std::int32_t &x, std::int32_t &y) {
            const Vector2 p = polygon.nextPoint();
            x = corner32(p.getX());
            y = corner32(p.getY());
        });
}

bool GeoAlgo2D::contains(double x, double y, const int *xs, const int *ys, int count)
{
    if (count < 3 || !inBox(calculateBounds(xs, ys, count), x, y))
        return false;
    return crossingWalk(x, y, count, xs[count - 1], ys[count - 1], [xs, ys](int i, std::int32_t &cx, std::int32_t &cy) {
        cx = xs[i];
        cy = ys[i];
    });
}

int GeoAlgo2D::inside(const GPoint &point, const std::vector<GPoint> &polygon)
{
    return inside(point, polygon.data(), static_cast<int>(polygon.size()));
}

int GeoAlgo2D::inside(const GPoint &point, const GPoint *polygon, int count)
{
    if (count < 3)
        return 0;
    std::vector<int> xs(count), ys(count);
    for (int i = 0; i < count; ++i) {
        // Only the low 32 bits of each coordinate are kept, matching the truncation of the float
        // forms.
        xs[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(polygon[i].x));
        ys[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(polygon[i].y));
    }
    // The result is 1 for inside and 0 otherwise.
    return contains(static_cast<double>(point.x), static_cast<double>(point.y), xs.data(), ys.data(), count) ? 1 : 0;
}

// Returns 1 when p0, p1, p2 turn counterclockwise, -1 when clockwise; for collinear points -1 when
// p2 lies on the other side of p0 from p1, 1 when p2 lies beyond p1 and 0 when p2 lies between p0
// and p1.
int GeoAlgo2D::ccw(const GPoint &p0, const GPoint &p1, const GPoint &p2)
{
    // The differences of 64-bit fields need 65 bits and their products 130:
    // exact in 128-bit integers for differences below 2^63, which covers
    // every coordinate the 32-bit containment tests can use; beyond that the
    // comparison falls back to long double.
    const __int128 dx1 = __int128(p1.x) - p0.x, dy1 = __int128(p1.y) - p0.y;
    const __int128 dx2 = __int128(p2.x) - p0.x, dy2 = __int128(p2.y) - p0.y;
    constexpr __int128 limit = __int128(1) << 63;
    const auto small = [](__int128 v) { return v < limit && v > -limit; };
    int turn;
    // The turn is the sign of dx1 * dy2 - dy1 * dx2.
    if (small(dx1) && small(dy1) && small(dx2) && small(dy2))
        turn = sign128(dx1 * dy2, dy1 * dx2);
    else {
        const long double a = static_cast<long double>(dx1) * static_cast<long double>(dy2);
        const long double b = static_cast<long double>(dy1) * static_cast<long double>(dx2);
        turn = a > b ? 1 : (a < b ? -1 : 0);
    }
    if (turn != 0)
        return turn;
    if ((dx1 < 0 && dx2 > 0) || (dx1 > 0 && dx2 < 0) || (dy1 < 0 && dy2 > 0) || (dy1 > 0 && dy2 < 0))
        return -1; // p2 behind p0
    // Collinear on the same side of p0: the squared lengths compare like the
    // sums of the absolute differences, which cannot overflow.
    const __int128 m1 = (dx1 < 0 ? -dx1 : dx1) + (dy1 < 0 ? -dy1 : dy1);
    const __int128 m2 = (dx2 < 0 ? -dx2 : dx2) + (dy2 < 0 ? -dy2 : dy2);
    // E.g. p0 (0,0), p1 (2,0): p2 (5,0) gives m1 2 < m2 5, so 1; p2 (1,0) gives 0.
    return m1 < m2 ? 1 : 0;
}

// Each segment's ends must lie on opposite sides of, or touch, the other's line; e.g. (0,0)-(4,4)
// and (0,4)-(4,0) give products -1 both ways, so true.
bool GeoAlgo2D::intersect(GLine l1, GLine l2)
{
    if (ccw(l1.point1, l1.point2, l2.point2) * ccw(l1.point1, l1.point2, l2.point1) > 0)
        return false;
    return ccw(l2.point1, l2.point2, l1.point2) * ccw(l2.point1, l2.point2, l1.point1) <= 0;
}

// A pseudo-angle in degrees from dy / (|dx| + |dy|): (1,1) gives 45, (0,1) 90, (-1,0) 180, (0,-1)
// 270, and equal points 0.
float GeoAlgo2D::theta(const GPoint &p1, const GPoint &p2)
{
    const std::int32_t dx = detail::sub32(p2.x, p1.x);
    const std::int32_t dy = detail::sub32(p2.y, p1.y);
    // The sum is taken in 64 bits so two large 32-bit magnitudes cannot overflow.
    const std::int64_t s = std::llabs(dx) + std::llabs(dy);
    float t = s == 0 ? 0.0f : static_cast<float>(dy) / static_cast<float>(s);
    if (dx < 0)
        t = 2.0f - t;
    else if (dy < 0)
        t = t + 4.0f;
    return t * 90.0f;
}

// With restrict, the foot is kept only inside the truncated box spanned by a and b, else marked
// not defined; e.g. a (0,0), b (4,0) and a foot at (6,0) is rejected.
Vector2 GeoAlgo2D::getBasePoint(const Vector2 &a, const Vector2 &b, const Vector2 &point, bool restrict)
{
    Vector2 foot = Line2::getFootOfPerpendicularByPoints(a, b, point);
    if (!restrict)
        return foot;
    const float minX = a.getX() < b.getX() ? a.getX() : b.getX();
    const float maxX = a.getX() < b.getX() ? b.getX() : a.getX();
    const float minY = a.getY() < b.getY() ? a.getY() : b.getY();
    const float maxY = a.getY() < b.getY() ? b.getY() : a.getY();
    const std::int64_t fx = detail::truncToInt64(foot.getX()), fy = detail::truncToInt64(foot.getY());
    const std::int64_t x0 = detail::truncToInt64(minX), y0 = detail::truncToInt64(minY);
    // The upper bound is origin plus truncated extent, as FloatBounds builds boxes.
    const bool inX = fx >= x0 && fx <= detail::wrapAdd(x0, detail::truncToInt64(maxX - minX));
    const bool inY = fy >= y0 && fy <= detail::wrapAdd(y0, detail::truncToInt64(maxY - minY));
    if (!inX || !inY)
        foot.setNotDefined();
    return foot;
}

} // namespace qel
