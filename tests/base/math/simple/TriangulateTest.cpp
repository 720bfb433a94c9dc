/*
 * Tests ear-cutting triangulation in Triangulate against fixed squares, degenerate input, random
 * star polygons and the reference routine makeMeshPlain. makeMesh appends a flat list of corners
 * to the caller's vector, three per triangle, and returns whether the whole polygon was cut. The
 * local area helpers recompute signed areas in double, so the checks do not rest on the code under
 * test.
 */
#include "PolygonTestUtil.h"
#include "PrintQString.h"

#include "math/simple/TriangulatePlain_p.h"
#include "qel/Triangulate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using qel::Triangulate;
using qel::Vector2;
using Polygon = std::vector<Vector2>;

// Signed area from the cross product, positive when a, b, c turn counter-clockwise. The
// differences are taken in double, so large float coordinates keep their precision.
double triangleArea(const Vector2 &a, const Vector2 &b, const Vector2 &c)
{
    return 0.5 * ((double(b.getX()) - a.getX()) * (double(c.getY()) - a.getY())
                     - (double(b.getY()) - a.getY()) * (double(c.getX()) - a.getX()));
}

double polygonArea(const Polygon &p)
{
    double area = 0;
    // Shoelace sum over every edge, with r trailing q so that the closing edge is included; the
    // sign gives the winding.
    for (std::size_t q = 0, r = p.size() - 1; q < p.size(); r = q++)
        area += double(p[r].getX()) * p[q].getY() - double(p[q].getX()) * p[r].getY();
    return 0.5 * area;
}

TEST(Triangulate, Squares)
{
    const Polygon ccw = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Counter-clockwise winding gives a positive area and clockwise winding a negative one.
    EXPECT_EQ(Triangulate::getArea(ccw), 1.0f);
    Polygon result;
    ASSERT_TRUE(Triangulate::makeMesh(ccw, result));
    // The exact corner order is pinned: two triangles, the first being (0,1), (0,0), (1,0).
    EXPECT_EQ(result, Polygon({{0, 1}, {0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}));

    const Polygon cw = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    EXPECT_EQ(Triangulate::getArea(cw), -1.0f);
    result = {{7, 7}};
    ASSERT_TRUE(Triangulate::makeMesh(cw, result));
    // The one kept point plus two triangles of three corners each.
    ASSERT_EQ(result.size(), 7u);
    EXPECT_EQ(result[0], Vector2(7, 7)) << "the result is appended to";
    EXPECT_EQ(Polygon(result.begin() + 1, result.begin() + 4), Polygon({{0, 0}, {1, 0}, {1, 1}}));
    // No corners give zero area.
    EXPECT_EQ(Triangulate::getArea({}), 0.0f);
}

TEST(Triangulate, Degenerate)
{
    // Fewer than three corners, or corners all on one line, give false and leave the result empty.
    const Polygon rows[] = {
        {},
        {{0, 0}, {1, 1}},
        {{0, 0}, {1, 1}, {2, 2}},
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}},
    };
    for (const Polygon &p : rows) {
        Polygon result;
        EXPECT_FALSE(Triangulate::makeMesh(p, result)) << p.size();
        EXPECT_TRUE(result.empty()) << p.size();
    }
    // A bow tie cannot be cut whole; the ears found before stay.
    const Polygon bowTie = {{0, 0}, {2, 2}, {2, 0}, {0, 2}, {-1, 1}};
    Polygon result, plain;
    EXPECT_FALSE(Triangulate::makeMesh(bowTie, result));
    EXPECT_FALSE(qel::detail::makeMeshPlain(bowTie, plain));
    EXPECT_EQ(result, plain);
    // Only whole triangles are appended before the cutting stops.
    EXPECT_EQ(result.size() % 3, 0u);
    // Non-finite corners neither hang nor crash.
    const float nan = std::nanf("");
    Polygon withNaN = polytest::star(100, 5);
    withNaN[10] = Vector2(nan, 0);
    result.clear();
    Triangulate::makeMesh(withNaN, result);
    // A 100-corner polygon has at most n - 2 = 98 triangles, whatever stops the loop.
    EXPECT_LE(result.size(), 3u * 98);
}

TEST(Triangulate, InsideTriangle)
{
    const struct
    {
        float px, py;
        bool inside;
    } rows[] = {{0.5f, 0.0f, true}, {0.0f, 0.0f, true}, {0.25f, 0.25f, true}, {0.5f, 0.5f, true}, {1.0f, 1.0f, false},
        {-0.01f, 0.5f, false}};
    for (const auto &row : rows)
        EXPECT_EQ(Triangulate::isInsideTriangle(0, 0, 1, 0, 0, 1, row.px, row.py), row.inside) << row.px << "," << row.py;
    EXPECT_FALSE(Triangulate::isInsideTriangle(0, 0, 0, 1, 1, 0, 0.25f, 0.25f)) << "clockwise triangle";
}

// Every triangle counter-clockwise, n - 2 of them, areas summing to the polygon's.
void expectFullMesh(const Polygon &polygon, const Polygon &result, const char *what)
{
    // A simple polygon with n corners splits into exactly n - 2 triangles.
    ASSERT_EQ(result.size(), 3 * (polygon.size() - 2)) << what;
    double sum = 0;
    for (std::size_t t = 0; t < result.size(); t += 3) {
        const double a = triangleArea(result[t], result[t + 1], result[t + 2]);
        // Every triangle must come out counter-clockwise, whatever the input winding.
        ASSERT_GT(a, 0) << what << " triangle " << t / 3;
        sum += a;
    }
    // The tolerance is relative, 1e-4 of the polygon's area, because the corners are floats.
    EXPECT_NEAR(sum, std::fabs(polygonArea(polygon)), 1e-4 * std::fabs(polygonArea(polygon))) << what;
}

TEST(Triangulate, RandomStarsInBothWindings)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        // Corner counts run from 3 to 202; seed 1 gives 10.
        const int n = 3 + int(seed * 7 % 200);
        Polygon polygon = polytest::star(n, seed);
        for (int winding = 0; winding < 2; ++winding) {
            Polygon result;
            ASSERT_TRUE(Triangulate::makeMesh(polygon, result)) << seed;
            expectFullMesh(polygon, result, winding ? "clockwise" : "counter-clockwise");
            // Reversing the corners flips the winding for the second pass.
            std::reverse(polygon.begin(), polygon.end());
        }
    }
}

// The fast form must give the plain form's triangles in the plain form's
// order, also where corners are collinear or lie on a diagonal.
TEST(Triangulate, FastFormMatchesThePlainForm)
{
    std::vector<Polygon> polygons;
    for (unsigned seed = 1; seed <= 30; ++seed) {
        // Sizes run from 64 up to 963 corners.
        polygons.push_back(polytest::star(64 + int(seed * 37 % 900), seed));
        polygons.push_back(polytest::star(64 + int(seed * 53 % 900), 1000 + seed, 40.0f, true)); // collinear corners
        polygons.push_back(polytest::star(80, 2000 + seed, 6.0f, true)); // very coarse: many on diagonals
    }
    polygons.push_back(polytest::star(3000, 77));
    polygons.push_back(polytest::star(3000, 78, 100.0f, true));
    // A comb: long collinear runs along its spine and tips on the same lines.
    Polygon comb;
    for (int i = 0; i < 50; ++i) {
        comb.emplace_back(float(2 * i), 0.0f);
        comb.emplace_back(float(2 * i + 1), 0.0f);
    }
    comb.emplace_back(100.0f, 0.0f);
    comb.emplace_back(100.0f, 10.0f);
    for (int i = 50; i > 0; --i) {
        comb.emplace_back(float(2 * i - 1), 10.0f);
        comb.emplace_back(float(2 * i - 1), 1.0f);
        comb.emplace_back(float(2 * i - 2), 1.0f);
        comb.emplace_back(float(2 * i - 2), 10.0f);
    }
    polygons.push_back(comb);
    // Self-intersecting: both forms must stop at the same triangle.
    Polygon crossed = polytest::star(200, 99);
    // Swapping two far-apart corners makes edges cross.
    std::swap(crossed[50], crossed[150]);
    polygons.push_back(crossed);

    int complete = 0;
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        for (int winding = 0; winding < 2; ++winding) {
            Polygon fast, plain;
            const bool okFast = Triangulate::makeMesh(polygons[i], fast);
            const bool okPlain = qel::detail::makeMeshPlain(polygons[i], plain);
            ASSERT_EQ(okFast, okPlain) << "polygon " << i;
            ASSERT_EQ(fast.size(), plain.size()) << "polygon " << i;
            for (std::size_t k = 0; k < fast.size(); ++k)
                ASSERT_EQ(std::memcmp(&fast[k], &plain[k], sizeof(Vector2)), 0) << "polygon " << i << " point " << k;
            complete += okFast;
            // Reversed in place, so the second pass tests the other winding.
            std::reverse(polygons[i].begin(), polygons[i].end());
        }
    }
    EXPECT_GT(complete, 60) << "most test polygons are cut whole";
}

} // namespace
