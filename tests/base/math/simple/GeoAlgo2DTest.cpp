/*
 * Checks the 2D geometry helpers of GeoAlgo2D against fixed tables and against an independent
 * ray-casting test. AllForms holds one polygon as floats, as 64-bit points and as split int
 * arrays, so every point-in-polygon overload is asked the same question and must give the same
 * answer as the Vector2 form. The other tests pin bounding boxes, the orientation sign, segment
 * crossing, angles in degrees, the foot of a perpendicular, and the PointIteratorByArray walk,
 * including its out-of-bound log messages.
 */
#include "PolygonTestUtil.h"
#include "PrintQString.h"
#include "kit/LogCapture.h"

#include "qel/GeoAlgo2D.h"
#include "qel/PointIteratorByArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using qel::GeoAlgo2D;
using qel::GLine;
using qel::GPoint;
using qel::GRect;
using qel::Vector2;

// Every containment form on one polygon with integer corners.
struct AllForms
{
    // The corners as given; the Vector2 and iterator overloads read these.
    std::vector<Vector2> floats;
    // Filled by the constructor by truncating each corner; the corners used in the tests are whole
    // numbers, so the integer forms describe the same polygon.
    std::vector<GPoint> points;
    std::vector<int> xs, ys;

    // Builds the integer forms once, so each contains() call compares the overloads over the same
    // corners in the same order.
    explicit AllForms(const std::vector<Vector2> &corners) : floats(corners)
    {
        for (const Vector2 &c : corners) {
            points.emplace_back(std::int64_t(c.getX()), std::int64_t(c.getY()));
            xs.push_back(int(c.getX()));
            ys.push_back(int(c.getY()));
        }
    }
    // All forms agree, or the test fails; returns their answer.
    bool contains(float x, float y) const
    {
        const bool byVector = GeoAlgo2D::contains(Vector2(x, y), floats);
        qel::PointIteratorByArray it(&floats);
        EXPECT_EQ(GeoAlgo2D::contains(Vector2(x, y), it), byVector) << x << "," << y;
        EXPECT_EQ(GeoAlgo2D::contains(double(x), double(y), xs.data(), ys.data(), int(xs.size())), byVector);
        // The GPoint overloads take integer points only, so they are checked just when both
        // coordinates are whole: (9.5, 9.5) skips them, while (5, 0) checks all five forms.
        if (x == std::trunc(x) && y == std::trunc(y)) {
            const GPoint p{std::int64_t(x), std::int64_t(y)};
            // inside returns an int, so the float answer is compared as 1 or 0.
            EXPECT_EQ(GeoAlgo2D::inside(p, points), byVector ? 1 : 0) << x << "," << y;
            EXPECT_EQ(GeoAlgo2D::inside(p, points.data(), int(points.size())), byVector ? 1 : 0) << x << "," << y;
        }
        return byVector;
    }
};

TEST(GeoAlgo2D, SquareBorders)
{
    // Points on the left and bottom edges count as inside and points on the right and top edges as
    // outside, so (0,0) is in and (10,10) is out: a half-open rule.
    const AllForms square({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const struct
    {
        float x, y;
        bool inside;
    } rows[] = {{0, 5, true}, {5, 0, true}, {10, 5, false}, {5, 10, false}, {5, 5, true}, {-1, 5, false},
        {5, 11, false}, {0, 0, true}, {9.5f, 9.5f, true}, {10, 10, false}};
    for (const auto &row : rows)
        EXPECT_EQ(square.contains(row.x, row.y), row.inside) << row.x << "," << row.y;
    // Two corners enclose no area, so even the midpoint of the segment is outside.
    const AllForms two({{0, 0}, {10, 10}});
    EXPECT_FALSE(two.contains(5, 5));
    // A NaN coordinate gives outside.
    EXPECT_FALSE(GeoAlgo2D::contains(Vector2(std::nanf(""), 5), square.floats));
}

// Independent even-odd ray casting on the truncated corners; the test points
// are never at a corner's height, so border rules do not matter.
bool rayCast(double px, double py, const std::vector<int> &xs, const std::vector<int> &ys)
{
    bool in = false;
    // j trails i by one and starts at the last corner, so each edge from corner j to corner i is
    // visited once, the closing edge included.
    for (std::size_t i = 0, j = xs.size() - 1; i < xs.size(); j = i++) {
        // An edge counts only if it straddles the horizontal line through the point; the
        // crossing's x is interpolated along the edge, and a crossing right of the point flips the
        // parity.
        if ((ys[i] > py) != (ys[j] > py)
            && px < double(xs[j] - xs[i]) * (py - ys[i]) / double(ys[j] - ys[i]) + xs[i])
            in = !in;
    }
    return in;
}

TEST(GeoAlgo2D, AgreesWithRayCastingOnRandomPolygons)
{
    std::mt19937 random(23);
    int inside = 0, total = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        // Corner counts run from 3 to 150 in steps of 3: seed 1 gives 6 corners, seed 49 gives 150
        // and seed 50 gives 3. The grid flag makes the corners whole numbers.
        const AllForms polygon(polytest::star(3 + int(seed % 50) * 3, seed, 1000.0f, true));
        // The range reaches past the polygon's scale of 1000, so points outside are sampled as
        // well.
        std::uniform_real_distribution<float> coordinate(-1100.0f, 1100.0f);
        for (int k = 0; k < 200; ++k) {
            float x = coordinate(random), y = coordinate(random);
            // Grid corners have whole heights, so moving y off a whole number keeps the point off
            // every corner height; for example 37.0 becomes 37.5.
            if (y == std::trunc(y))
                y += 0.5f;
            const bool expected = rayCast(x, y, polygon.xs, polygon.ys);
            ASSERT_EQ(polygon.contains(x, y), expected) << "seed " << seed << " point " << x << "," << y;
            inside += expected;
            ++total;
        }
    }
    // Guards against a sampler that misses the polygons: more than a tenth of the points must fall
    // inside.
    EXPECT_GT(inside, total / 10);
}

TEST(GeoAlgo2D, Bounds)
{
    const std::vector<Vector2> points = {{1.5f, -2.5f}, {4.9f, 3}, {-0.5f, 1}};
    // Coordinates are truncated toward zero, so -0.5 becomes 0 and -2.5 becomes -2, which gives
    // the expected left and top.
    EXPECT_EQ(GeoAlgo2D::calculateBounds(points), GRect(0, -2, 5, 5));
    // An empty list gives this fixed rectangle, with negative width and height, rather than a zero
    // rectangle.
    EXPECT_EQ(GeoAlgo2D::calculateBounds(std::vector<Vector2>()), GRect(2147483648LL, 2147483648LL, -4294967296LL, -4294967296LL));
    qel::PointIteratorByArray it(&points);
    // The first point is consumed here, to show that the iterator form starts from the current
    // position.
    it.nextPoint();
    EXPECT_EQ(GeoAlgo2D::calculateBounds(it), GRect(-0, 1, 5, 2)) << "only the points still ahead";
    // Computing the bounds walks the iterator to its end.
    EXPECT_FALSE(it.hasMorePoints());
    const int xs[] = {3, -1, 7}, ys[] = {2, 9, 4};
    // Width and height are max minus min: x spans -1 to 7, giving 8, and y spans 2 to 9, giving 7.
    EXPECT_EQ(GeoAlgo2D::calculateBounds(xs, ys, 3), GRect(-1, 2, 8, 7));
    EXPECT_EQ(GeoAlgo2D::calculateBounds(xs, ys, 0), GRect(2147483647, 2147483647, 1, 1)) << "32-bit differences wrap";
}

TEST(GeoAlgo2D, OrientationCrossingAngle)
{
    // ccw gives 1 for a left turn and -1 for a right turn. For collinear points it gives 1 when p2
    // lies beyond p1, -1 when p2 lies behind p0, and 0 when p2 lies between them or points
    // coincide. The last row checks coordinates past 32 bits.
    const struct
    {
        GPoint p0, p1, p2;
        int expected;
    } turns[] = {
        {{0, 0}, {1, 0}, {0, 1}, 1}, {{0, 0}, {1, 0}, {0, -1}, -1}, {{0, 0}, {1, 0}, {2, 0}, 1}, {{0, 0}, {2, 0}, {1, 0}, 0},
        {{0, 0}, {1, 0}, {-1, 0}, -1}, {{0, 0}, {1, 0}, {1, 0}, 0}, {{0, 0}, {0, 0}, {0, 0}, 0},
        {{-4000000000LL, 0}, {4000000000LL, 1}, {4000000000LL, 2}, 1},
    };
    for (const auto &row : turns)
        EXPECT_EQ(GeoAlgo2D::ccw(row.p0, row.p1, row.p2), row.expected) << row.p2.toString().toStdString();

    const struct
    {
        GLine a, b;
        bool crossing;
    } lines[] = {
        {GLine(0, 0, 2, 2), GLine(0, 2, 2, 0), true}, {GLine(0, 0, 1, 0), GLine(1, 0, 1, 5), true},
        {GLine(0, 0, 1, 0), GLine(2, 0, 3, 0), false}, {GLine(0, 0, 2, 0), GLine(1, 0, 3, 0), true},
        {GLine(0, 0, 1, 1), GLine(0, 1, 1, 2), false},
    };
    for (const auto &row : lines)
        EXPECT_EQ(GeoAlgo2D::intersect(row.a, row.b), row.crossing);

    const struct
    {
        GPoint to;
        float theta;
    } angles[] = {{{1, 0}, 0}, {{0, 0}, 0}, {{1, 1}, 45}, {{0, 1}, 90}, {{-1, 1}, 135}, {{-1, 0}, 180}, {{0, -1}, 270},
        {{1, -1}, 315}, {{3, 1}, 22.5f}};
    for (const auto &row : angles)
        EXPECT_EQ(GeoAlgo2D::theta(GPoint(0, 0), row.to), row.theta) << row.to.toString().toStdString();
    // Only the low 32 bits of the difference count, so 2^32 + 1 acts as 1 and the angle is 0.
    EXPECT_EQ(GeoAlgo2D::theta(GPoint(0, 0), GPoint((std::int64_t(1) << 32) + 1, 0)), 0.0f) << "low 32 bits";
}

TEST(GeoAlgo2D, BasePoint)
{
    // The foot of the perpendicular from (15,5) onto the line through (0,0) and (10,0) is (15,0)
    // when the segment is not bounded.
    const Vector2 free = GeoAlgo2D::getBasePoint(Vector2(0, 0), Vector2(10, 0), Vector2(15, 5), false);
    EXPECT_EQ(free, Vector2(15, 0));
    // With the bound flag set, a foot outside the segment gives a not-defined vector.
    EXPECT_TRUE(GeoAlgo2D::getBasePoint(Vector2(0, 0), Vector2(10, 0), Vector2(15, 5), true).isNotDefined());
    EXPECT_EQ(GeoAlgo2D::getBasePoint(Vector2(0, 0), Vector2(10, 0), Vector2(4, 5), true), Vector2(4, 0));
    EXPECT_EQ(GeoAlgo2D::getBasePoint(Vector2(10, 10), Vector2(0, 10), Vector2(10.5f, 3), true), Vector2(10.5f, 10))
        << "the box test truncates: 10.5 counts as 10";
}

TEST(GeoAlgo2D, ArrayIterator)
{
    // Captures log output, so the out-of-bound messages below can be counted.
    kit::LogCapture log;
    const std::vector<Vector2> points = {{1, 2}, {3, 4}, {5, 6}};
    qel::PointIteratorByArray it(&points);
    EXPECT_EQ(it.size(), 3);
    EXPECT_EQ(it.firstPoint(), Vector2(1, 2));
    EXPECT_EQ(it.lastPoint(), Vector2(5, 6));
    std::vector<Vector2> walked;
    while (it.hasMorePoints())
        walked.push_back(it.nextPoint());
    EXPECT_EQ(walked, points);
    // Reading past the end gives a zero vector and logs a message rather than failing.
    EXPECT_EQ(it.nextPoint(), Vector2(0, 0));
    // reset rewinds to the first point.
    it.reset();
    EXPECT_EQ(it.nextPoint(), Vector2(1, 2));
    // A copy keeps the current position, so it continues after the point already read.
    qel::PointIteratorByArray copy = it;
    EXPECT_EQ(copy.nextPoint(), Vector2(3, 4));

    const std::vector<Vector2> none;
    qel::PointIteratorByArray empty(&none);
    // An empty array gives zero vectors for the first and last point.
    EXPECT_EQ(empty.firstPoint(), Vector2(0, 0));
    EXPECT_EQ(empty.lastPoint(), Vector2(0, 0));
    EXPECT_FALSE(GeoAlgo2D::contains(Vector2(0, 0), empty));
    // sync must succeed before the counts are read. A count of one per message also shows that
    // contains on the empty iterator logged nothing.
    ASSERT_TRUE(log.sync());
    EXPECT_EQ(log.count("PointIteratorByArray::nextPoint, out of bound"), 1);
    EXPECT_EQ(log.count("PointIteratorByArray::firstPoint, out of bound"), 1);
    EXPECT_EQ(log.count("PointIteratorByArray::lastPoint, out of bound"), 1);
}

} // namespace
