/*
 * Tests the integer geometry value types GPoint, GDimension, GLine, GRect and GThickness: their
 * not-defined sentinel, their text forms and parsers, and rectangle containment and arithmetic.
 * The tests pin edge behaviour: how many fields must hold the sentinel, how float coordinates are
 * truncated before testing, and where the arithmetic works on 32-bit differences of 64-bit fields.
 * The PrintTo overload makes failing GRect comparisons print the rectangle's text form.
 */
#include "PrintQString.h"

#include "qel/GDimension.h"
#include "qel/GLine.h"
#include "qel/GPoint.h"
#include "qel/GRect.h"
#include "qel/GThickness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace qel {
// Found by gtest through argument-dependent lookup, which is why it sits in namespace qel.
inline void PrintTo(const GRect &r, std::ostream *os) { *os << r.toString().toStdString(); }
} // namespace qel

namespace {

using qel::GDimension;
using qel::GLine;
using qel::GPoint;
using qel::GRect;
using qel::GThickness;
using I = std::int64_t;

// -2^31, the smallest 32-bit int, stored in 64-bit fields.
const I S = -2147483648LL; // the not-defined sentinel

TEST(IntegerGeometry, SentinelsAndStates)
{
    EXPECT_TRUE(GPoint::INVALID.isNotDefined());
    EXPECT_EQ(GPoint::INVALID.x, S);
    EXPECT_TRUE(GDimension::INVALID.isNotDefined());
    EXPECT_TRUE(GLine::INVALID.isNotDefined());
    EXPECT_TRUE(GRect::INVALID.isNotDefined());
    // toString groups thousands with dots.
    EXPECT_EQ(GRect::INVALID.toString(), "(-2.147.483.648, -2.147.483.648, -2.147.483.648, -2.147.483.648)");
    EXPECT_TRUE(GThickness::thickness0.isZero());

    // A point or size is defined only with no sentinel, and not defined only with two sentinels.
    const GPoint half(S, 5);
    EXPECT_FALSE(half.isDefined());
    EXPECT_FALSE(half.isNotDefined()) << "a point with one sentinel is neither";
    EXPECT_FALSE(GDimension(7, S).isDefined());
    EXPECT_FALSE(GDimension(7, S).isNotDefined());
    const GRect oneField(1, 2, 3, S);
    EXPECT_FALSE(oneField.isDefined());
    EXPECT_TRUE(oneField.isNotDefined()) << "one sentinel makes a rectangle not defined";
    // Lines, rectangles and thicknesses use the other rule: a single sentinel field makes them not
    // defined.
    EXPECT_TRUE(GLine(1, 2, 3, S).isNotDefined());
    EXPECT_TRUE(GThickness(0, S, 0, 0).isNotDefined());
    GPoint p(1, 2);
    p.setNotDefined();
    EXPECT_TRUE(p.isNotDefined());
    EXPECT_TRUE(GRect::getNotdefined() == GRect::INVALID);
    EXPECT_TRUE(GRect().isDefined());
    // isNormal fails for a negative x as well as for a zero width.
    EXPECT_TRUE(GRect(1, 1, 1, 1).isNormal());
    EXPECT_FALSE(GRect(-1, 1, 1, 1).isNormal());
    EXPECT_FALSE(GRect(1, 1, 0, 1).isNormal());
}

TEST(IntegerGeometry, TextFormsAndParsers)
{
    EXPECT_EQ(GPoint(1234567, -5).toString(), "(1.234.567, -5)");
    EXPECT_EQ(GDimension(1000, 20).toString(), "(1.000, 20)");
    EXPECT_EQ(GRect(1234567, 2, 3, 4).toString(), "(1.234.567, 2, 3, 4)");
    EXPECT_EQ(GThickness(1, 2, 3, 4000).toString(), "(top:1, left:2, bottom:3, right:4000)");

    const struct
    {
        const char *text;
        I x, y;
    } points[] = {
        {"10, 20", 10, 20}, {"10,20", 10, 20}, {"10 20", 10, 20}, {"\t10 ,, 20  ", 10, 20}, {"-3\t4", -3, 4},
        {"a, b", 0, 0}, {"10", S, S}, {"1 2 3", S, S}, {"", S, S}, {"  ,, ", S, S},
        {"(10, 20)", 0, 0}, {"1.000 5", 0, 5}, {"99999999999999999999 5", 0, 5}, {"9000000000 5", 9000000000LL, 5},
    };
    for (const auto &row : points) {
        const GPoint p = GPoint::fromString(row.text);
        EXPECT_EQ(p.x, row.x) << row.text;
        EXPECT_EQ(p.y, row.y) << row.text;
    }
    EXPECT_EQ(GRect::fromString("1 2 3 4"), GRect(1, 2, 3, 4));
    EXPECT_EQ(GRect::fromString("1 2 3"), GRect::INVALID);
    // The pieces read as "(1", "2", "3" and "4)", and the bracketed first and last pieces parse as
    // 0.
    EXPECT_EQ(GRect::fromString(GRect(1, 2, 3, 4).toString().toUtf8().constData()), GRect(0, 2, 3, 0))
        << "the bracketed text form does not read back";
    const GDimension d = GDimension::fromString("7,8");
    EXPECT_TRUE(d.equals(GDimension(7, 8)));
    const GLine l = GLine::fromString("1 2 3 4");
    EXPECT_EQ(l.point2.y, 4);
    EXPECT_TRUE(GLine::fromString("1 2 3").isNotDefined());
    const GThickness t = GThickness::fromString("1,2,3,4");
    EXPECT_EQ(t.right, 4);
    // getWidth adds left and right (2 + 4), and getHeight adds top and bottom (1 + 3).
    EXPECT_EQ(t.getWidth(), 6);
    EXPECT_EQ(t.getHeight(), 4);
    EXPECT_TRUE(GThickness::fromString("1,2").isNotDefined());
}

TEST(IntegerGeometry, NullParserTextIsFatal)
{
    // The threadsafe style runs the test binary again for the child process instead of forking the
    // running one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A null text ends the process with exit code 1 instead of returning a value.
    EXPECT_EXIT(GPoint::fromString(nullptr), ::testing::ExitedWithCode(1), "");
}

TEST(IntegerGeometry, PointsAndSizes)
{
    GPoint p(1, 2);
    p += GPoint(10, 20);
    EXPECT_EQ(p.x, 11);
    p -= GPoint(1, 2);
    EXPECT_EQ(p.y, 20);
    p.setXY(5, 6);
    // Nearness allows up to the radius on each axis, inclusive: (7,4) differs by 2 on both axes,
    // while (8,6) differs by 3.
    EXPECT_TRUE(p.isInTheNearOf(GPoint(7, 4), 2));
    EXPECT_FALSE(p.isInTheNearOf(GPoint(8, 6), 2));
    // Low 32 bits: 2^32 + 5 is "near" 5.
    EXPECT_TRUE(p.isInTheNearOf(GPoint((I(1) << 32) + 5, 6), 0));
    // The largest 32-bit difference stays far, not near.
    EXPECT_FALSE(GPoint(S, 0).isInTheNearOf(GPoint(0, 0), 5));
    GDimension d;
    d.setValues(3, 4);
    EXPECT_TRUE(d.equals(GDimension(3, 4)));
    EXPECT_FALSE(d.equals(GDimension(4, 3)));
}

TEST(IntegerGeometry, RectangleContainment)
{
    const GRect r(0, 0, 10, 10);
    const struct
    {
        I x, y;
        bool in, inExclude;
    } rows[] = {
        {0, 0, true, false}, {10, 10, true, false}, {10, 0, true, false}, {5, 5, true, true}, {11, 5, false, false},
        {-1, 5, false, false}, {5, 10, true, false},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(r.containsPoint(row.x, row.y), row.in) << row.x << "," << row.y;
        EXPECT_EQ(r.containsPoint(GPoint(row.x, row.y)), row.in);
        EXPECT_EQ(r.containsPointExclude(row.x, row.y), row.inExclude) << row.x << "," << row.y;
    }
    EXPECT_TRUE(r.containsPoint(10.9f, 5.0f)) << "10.9 truncates to 10";
    EXPECT_TRUE(r.containsPoint(-0.9, 5.0)) << "-0.9 truncates to 0";
    EXPECT_FALSE(r.containsPoint(11.0, 5.0));
    // Non-finite coordinates give false rather than a truncated value.
    EXPECT_FALSE(r.containsPoint(std::numeric_limits<float>::quiet_NaN(), 5.0f));
    EXPECT_FALSE(r.containsPoint(std::numeric_limits<double>::infinity(), 5.0));
    // Takes a single coordinate and includes the far edge: 10 counts and 11 does not.
    EXPECT_TRUE(r.containsLineHorz(10));
    EXPECT_FALSE(r.containsLineHorz(11));
    EXPECT_TRUE(r.containsRect(r));
    // A rectangle contains itself but not strictly, since the edges touch.
    EXPECT_FALSE(r.containsRectExclude(r));
    EXPECT_TRUE(r.containsRectExclude(GRect(1, 1, 8, 8)));

    // a wholly encloses b, so none of a's corners lie inside b.
    const GRect a(0, 0, 100, 100), b(10, 10, 10, 10);
    EXPECT_FALSE(b.intersects(a)) << "only the other's corners are tested";
    EXPECT_TRUE(a.intersects(b));
    const GRect edge(10, 0, 10, 10);
    // Sharing the edge x = 10 counts for intersects but not for intersectsExclude.
    EXPECT_TRUE(r.intersects(edge));
    EXPECT_FALSE(r.intersectsExclude(edge));
    EXPECT_TRUE(r.intersects(GRect(-5, 5, 10, 10))) << "top-right corner inside";
    EXPECT_TRUE(r.intersects(GRect(5, -5, 10, 10))) << "bottom-left corner inside";
}

TEST(IntegerGeometry, RectangleArithmetic)
{
    const struct
    {
        GRect a, b, intersected, united;
    } rows[] = {
        {GRect(0, 0, 10, 10), GRect(20, 20, 5, 5), GRect(20, 20, -10, -10), GRect(0, 0, 25, 25)},
        {GRect(0, 0, 10, 10), GRect(5, 5, 10, 10), GRect(5, 5, 5, 5), GRect(0, 0, 15, 15)},
        {GRect(0, 0, -1, 5), GRect(1, 2, 3, 4), GRect(1, 2, -2, 3), GRect(1, 2, 3, 4)},
        {GRect(1, 2, 3, 4), GRect(0, 0, 5, -1), GRect(1, 2, 3, -3), GRect(1, 2, 3, 4)},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(GRect::getIntersectedRect(row.a, row.b), row.intersected) << row.a.toString().toStdString();
        EXPECT_EQ(GRect::getUnionRect(row.a, row.b), row.united) << row.a.toString().toStdString();
    }
    GRect into;
    // The three-argument form writes into its first argument and returns it.
    EXPECT_EQ(&GRect::getIntersectedRect(into, rows[1].a, rows[1].b), &into);
    EXPECT_EQ(into, GRect(5, 5, 5, 5));
    // Widths are 32-bit differences: 2^32 + 10 - 0 gives 10.
    EXPECT_EQ(GRect::getIntersectedRect(GRect(0, 0, (I(1) << 32) + 10, 5), GRect(0, 0, (I(1) << 33), 5)).getWidth(), 10);

    GRect r(5, 0, 10, 10);
    // setRight moves the right edge. A value left of the left edge swaps the edges, so 2 against a
    // left of 5 gives left 2 and width 3; setBottom below works the same way on y.
    r.setRight(2);
    EXPECT_EQ(r, GRect(2, 0, 3, 10));
    r.setRight(12);
    EXPECT_EQ(r, GRect(2, 0, 10, 10));
    r.setBottom(-4);
    EXPECT_EQ(r, GRect(2, -4, 10, 4));
    // shrink pulls every edge in by the amount: x goes from 2 to 3 and width from 10 to 8.
    r.shrink(1);
    EXPECT_EQ(r, GRect(3, -3, 8, 2));
    r += GPoint(1, 1);
    EXPECT_EQ(r.getTopLeft().x, 4);
    // addValues adds to x, y, width and height alike: (4,-2,8,2) becomes (5,-1,9,3).
    r.addValues(1, 1, 1, 1);
    EXPECT_EQ(r, GRect(5, -1, 9, 3));
    // Right and bottom are x plus width and y plus height: 5 + 9 = 14 and -1 + 3 = 2.
    EXPECT_EQ(r.getBottomRight().x, 14);
    EXPECT_EQ(r.getBottomLeft().y, 2);
    EXPECT_EQ(r.getTopRight().x, 14);
    EXPECT_EQ(r.right(), 14);
    EXPECT_EQ(r.bottom(), 2);

    // The middle rounds toward zero: 5/2 gives 2 and -5/2 gives -2.
    EXPECT_EQ(GRect(0, 0, 5, 5).getMiddle().x, 2);
    EXPECT_EQ(GRect(0, 0, -5, -5).getMiddle().y, -2);
    GRect inner(0, 0, 4, 2);
    // Centres the given rectangle in this one and keeps its size: 10 + (11-4)/2 = 13 and 10 +
    // (11-2)/2 = 14.
    GRect(10, 10, 11, 11).setRect2Middle(inner);
    EXPECT_EQ(inner, GRect(13, 14, 4, 2));
    // A size alone places the rectangle at the origin.
    GRect sized(GDimension(3, 4));
    EXPECT_EQ(sized, GRect(0, 0, 3, 4));
    EXPECT_TRUE(sized.getSize().equals(GDimension(3, 4)));
    sized.setPosition(GPoint(7, 8));
    sized.setSize(1, 2);
    EXPECT_EQ(sized, GRect(7, 8, 1, 2));
    sized.setLeft(1);
    sized.setTop(2);
    EXPECT_EQ(sized, GRect(1, 2, 1, 2));

    // Sentinel and huge values take part in arithmetic without trapping.
    GRect huge(std::numeric_limits<I>::max(), 0, std::numeric_limits<I>::max(), 1);
    EXPECT_FALSE(huge.containsPoint(I(0), I(0)));
    huge.shrink(std::numeric_limits<I>::max());
    // INVALID has a negative sentinel size, so the union ignores it like any other rectangle of
    // negative size.
    EXPECT_EQ(GRect::getUnionRect(GRect::INVALID, GRect(1, 2, 3, 4)), GRect(1, 2, 3, 4));
}

} // namespace
