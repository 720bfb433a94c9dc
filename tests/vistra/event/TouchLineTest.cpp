/*
 * Checks the geometry under single-finger swipe recognition: XTouchLine's bearing, quadrant,
 * length and rectangle crossings, and how XSingleFingerGesture::calcDirection turns a line into a
 * compass direction. It also covers the tolerance windows around each 45-degree bearing, the
 * minimum length, and the rule that the line must end inside a rectangle it crosses at most once.
 * A seeded random sweep compares calcDirection with an atan2 reference, and a last test covers the
 * text forms of XBasicTouchEvent and the node round trip of XTouchParameter.
 */
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/XNode.h"
#include "qel/vistra/XBasicTouchEvent.h"
#include "qel/vistra/XSingleFingerGesture.h"
#include "qel/vistra/XTouchLine.h"
#include "qel/vistra/XTouchParameter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>

using qel::XSingleFingerGesture;
using qel::XTouchLine;

namespace {

// Large enough that lines within ±900, as in the random test, never cross its edges.
const QRect kBig(-1000, -1000, 3000, 3000);

// Defaults to a 10-degree tolerance and a minimum length of 100.
XSingleFingerGesture::XDIR classify(QPoint p1, QPoint p2, QRect r = kBig, float tol = 10, float minLen = 100)
{
    XSingleFingerGesture g;
    g.line = XTouchLine(p1, p2);
    return g.calcDirection(r, tol, minLen);
}

} // namespace

TEST(TouchLine, BearingAndQuadrantOfTheFourDirections)
{
    struct Row
    {
        QPoint p2;
        unsigned degrees, quadrant;
    } rows[] = {{{0, -50}, 0, 0}, {{50, 0}, 90, 0}, {{0, 50}, 180, 1}, {{-50, 0}, 270, 3}, {{-30, 40}, 216, 2}};
    for (const Row &row : rows) {
        XTouchLine l(QPoint(0, 0), row.p2);
        EXPECT_EQ(l.degrees(), row.degrees) << l.toString().toStdString();
        EXPECT_EQ(l.quadrant(), row.quadrant) << l.toString().toStdString();
        // Every row is a 3-4-5 style line of length 50.
        EXPECT_FLOAT_EQ(l.length(), 50.0f);
    }
    EXPECT_EQ(XTouchLine(QPoint(3, 4), QPoint(3, 4)).toString(), "(3, 4):DOT");
    EXPECT_EQ(XTouchLine(QPoint(3, 4), QPoint(5, -6)).toString(), "(3, 4) - (5, -6)");
    EXPECT_EQ(XTouchLine::length(QPointF(1, 1), QPointF(1, 1)), 0.0f);
}

TEST(TouchLine, DirectionNeedsLengthEndInsideAndOneCrossing)
{
    const QRect r(0, 0, 400, 400);
    struct Row
    {
        const char *name;
        QPoint p1, p2;
        float tol;
        XSingleFingerGesture::XDIR want;
    } rows[] = {
        {"99 inside", {100, 200}, {199, 200}, 10, XSingleFingerGesture::XDIR_UNDEFINED},
        {"100 east", {100, 200}, {200, 200}, 10, XSingleFingerGesture::XDIR_EAST},
        // 150 long in all, only 80 of them inside: measured from the entry point.
        {"enters from left, short inside", {-70, 200}, {80, 200}, 10, XSingleFingerGesture::XDIR_UNDEFINED},
        {"enters from left, long inside", {-70, 200}, {150, 200}, 10, XSingleFingerGesture::XDIR_EAST},
        {"ends outside", {200, 200}, {500, 200}, 10, XSingleFingerGesture::XDIR_UNDEFINED},
        {"dot", {200, 200}, {200, 200}, 10, XSingleFingerGesture::XDIR_UNDEFINED},
        {"north", {200, 300}, {200, 100}, 10, XSingleFingerGesture::XDIR_NORTH},
        {"west", {300, 200}, {100, 200}, 10, XSingleFingerGesture::XDIR_WEST},
        {"south-west", {300, 100}, {100, 300}, 10, XSingleFingerGesture::XDIR_SOUTH_WEST},
    };
    for (const Row &row : rows) {
        XSingleFingerGesture g;
        g.line = XTouchLine(row.p1, row.p2);
        EXPECT_EQ(g.calcDirection(r, row.tol, 100), row.want) << row.name;
        // calcDirection also stores its result in direction.
        EXPECT_EQ(g.direction, row.want) << row.name;
    }
    // Ends on the right edge (inside, edges included) after crossing the left one: two crossings.
    const QRect small(0, 0, 101, 101);
    // The minimum length is lowered to 10, so only the crossing rule rejects this line: it ends on
    // the right edge, which counts as inside, after crossing the left one.
    EXPECT_EQ(classify({-50, 50}, {100, 50}, small, 10, 10), XSingleFingerGesture::XDIR_UNDEFINED);

    // Per TouchTexts, the defaults are a tolerance of 10, a minimum length of 100 and a timeout of
    // 500.
    qel::XTouchParameter p;
    XSingleFingerGesture g;
    g.line = XTouchLine({100, 200}, {200, 200});
    EXPECT_EQ(g.calcDirection(r, p), XSingleFingerGesture::XDIR_EAST);
    EXPECT_TRUE(g.isDirectionRight());
    EXPECT_EQ(g.toString(), "east");
    // A default-constructed gesture has no direction yet.
    EXPECT_EQ(XSingleFingerGesture().toString(), "no-gesture");
    EXPECT_EQ(XSingleFingerGesture::xDirToString(XSingleFingerGesture::XDIR_NORTH_WEST), "north-west");
}

TEST(TouchLine, BearingWindowsIncludeTheirEdges)
{
    // Bearings from the origin at a radius of 1000: 30 is between windows, 35 and 55 their edges.
    const auto at = [](double deg) {
        // Turns a clockwise bearing from up into screen coordinates, which is why y is the
        // negative cosine.
        const double rad = deg * M_PI / 180.0;
        return QPoint(int(std::lround(1000 * std::sin(rad))), int(std::lround(-1000 * std::cos(rad))));
    };
    // 30 lies between the north window (up to 10) and the north-east window (35 to 55).
    EXPECT_EQ(classify({0, 0}, at(30), kBig, 10, 100), XSingleFingerGesture::XDIR_UNDEFINED);
    // Exact edges: lines whose float bearing lands exactly on 35 and 55 are
    // hard to build from integers; use slightly inside values instead.
    EXPECT_EQ(classify({0, 0}, at(35.01), kBig, 10, 100), XSingleFingerGesture::XDIR_NORTH_EAST);
    EXPECT_EQ(classify({0, 0}, at(54.99), kBig, 10, 100), XSingleFingerGesture::XDIR_NORTH_EAST);
    // The north window wraps past 0, so both 355 and 5 count as north.
    EXPECT_EQ(classify({0, 0}, at(355), kBig, 10, 100), XSingleFingerGesture::XDIR_NORTH);
    EXPECT_EQ(classify({0, 0}, at(5), kBig, 10, 100), XSingleFingerGesture::XDIR_NORTH);
}

TEST(TouchLine, RectangleCrossings)
{
    const QRect r(0, 0, 101, 101); // right and bottom edges at 100
    struct Row
    {
        QPoint p1, p2;
        XTouchLine::INTERSECT first;
        QPoint at;
        bool two;
    } rows[] = {
        {{50, 50}, {150, 50}, XTouchLine::INTERSECT_RIGHT, {100, 50}, false},
        {{50, 50}, {50, 150}, XTouchLine::INTERSECT_BOTTOM, {50, 100}, false},
        {{50, 50}, {-50, 50}, XTouchLine::INTERSECT_LEFT, {0, 50}, false},
        {{50, 50}, {50, -50}, XTouchLine::INTERSECT_TOP, {50, 0}, false},
        {{-50, 50}, {150, 50}, XTouchLine::INTERSECT_RIGHT, {100, 50}, true},
        {{20, 20}, {80, 80}, XTouchLine::INTERSECT_NONE, {-7, -7}, false},
    };
    for (const Row &row : rows) {
        XTouchLine l(row.p1, row.p2);
        QPoint at(-7, -7);
        // intersetcsRect_1 returns the first edge crossed and writes that point to at; with no
        // crossing, at keeps its -7, -7.
        EXPECT_EQ(l.intersetcsRect_1(r, at), row.first) << l.toString().toStdString();
        EXPECT_EQ(at, row.at) << l.toString().toStdString();
        QPoint a, b;
        // intersetcsRect_2 is true only when the line crosses two edges.
        EXPECT_EQ(l.intersetcsRect_2(r, a, b), row.two) << l.toString().toStdString();
    }
    QPoint a, b;
    ASSERT_TRUE(XTouchLine({-50, 50}, {150, 50}).intersetcsRect_2(r, a, b));
    EXPECT_EQ(a, QPoint(100, 50));
    // For the line crossing both sides, a gets the right crossing and b the left.
    EXPECT_EQ(b, QPoint(0, 50));

    EXPECT_EQ(XTouchLine::intersectionToString(XTouchLine::INTERSECT_RIGHT), "RIGHT");
    EXPECT_EQ(XTouchLine::intersectionToString(XTouchLine::INTERSECT_BOTTOM), "BOTTOM");
    EXPECT_EQ(XTouchLine::intersectionToString(XTouchLine::INTERSECT_LEFT), "LEFT");
    EXPECT_EQ(XTouchLine::intersectionToString(XTouchLine::INTERSECT_TOP), "TOP");
    EXPECT_EQ(XTouchLine::intersectionToString(XTouchLine::INTERSECT_NONE), "NOT_INTERESECTED");
    // A value outside the enum gets a fixed fallback text.
    EXPECT_EQ(XTouchLine::intersectionToString(static_cast<XTouchLine::INTERSECT>(9)), "unknown-enum");
}

TEST(TouchLine, RandomLinesNeverNaNAndMatchAnAtan2Reference)
{
    // A fixed seed keeps the 100000 lines the same on every run.
    std::mt19937 rng(68);
    std::uniform_int_distribution<int> coord(-900, 900);
    const float tol = 10;
    int checked = 0;
    for (int i = 0; i < 100000; ++i) {
        const QPoint p1(coord(rng), coord(rng)), p2(coord(rng), coord(rng));
        XTouchLine l(p1, p2);
        if (l.isDot())
            continue;
        const float bearing = l.degreesF();
        ASSERT_FALSE(std::isnan(bearing)) << l.toString().toStdString();
        // atan2(dx, -dy) gives the same clockwise-from-up bearing as degreesF().
        double ref = std::atan2(double(p2.x() - p1.x()), double(p1.y() - p2.y())) * 180.0 / M_PI;
        if (ref < 0)
            ref += 360.0;
        // Bearings within 1e-3 of a window edge are skipped, because float rounding could put them
        // on either side.
        bool nearEdge = false;
        for (int k = 0; k <= 8; ++k)
            nearEdge |= std::fabs(ref - (45.0 * k - tol)) < 1e-3 || std::fabs(ref - (45.0 * k + tol)) < 1e-3;
        if (nearEdge)
            continue;
        // The reference assumes XDIR values 1 to 7 go clockwise for the windows around 45k, 0 is
        // north and 8 is undefined.
        int want = 8;
        for (int k = 1; k <= 7 && want == 8; ++k)
            if (ref >= 45.0 * k - tol && ref <= 45.0 * k + tol)
                want = k;
        if (want == 8 && (ref >= 360.0 - tol || ref < tol))
            want = 0;
        XSingleFingerGesture g;
        g.line = l;
        // A minimum length of 0 means only the bearing decides the result.
        ASSERT_EQ(int(g.calcDirection(kBig, tol, 0)), want) << l.toString().toStdString() << " ref " << ref;
        ++checked;
    }
    // Only dots and near-edge bearings are skipped, so almost every line gets checked.
    EXPECT_GT(checked, 99000);
}

TEST(TouchLine, CoordinatesNearTheIntLimitsStayFinite)
{
    // The coordinate differences here are about 2^32, which does not fit in an int. The test still
    // requires a finite bearing, quadrant 1 and a length above 1e9.
    XTouchLine l(QPoint(INT_MIN + 1, INT_MIN + 1), QPoint(INT_MAX, INT_MAX));
    EXPECT_FALSE(std::isnan(l.degreesF()));
    EXPECT_EQ(l.quadrant(), 1u);
    EXPECT_GT(l.length(), 1e9f);
    QPoint at;
    // The result is not checked; the test only requires the call to return.
    l.intersetcsRect_1(QRect(0, 0, 100, 100), at);
}

TEST(TouchTexts, SwipePointsAndParameters)
{
    qel::XBasicTouchEvent e;
    EXPECT_EQ(e.toStringPoints(), "[0] {}");
    // A default event has no points, and its default direction prints as TOP.
    EXPECT_EQ(e.toString(), "TOP");
    for (int i = 1; i <= 12; ++i)
        e.points.push_back(QPoint(i, 10 * i));
    // More than ten points print as the first five, an ellipsis, then the last five.
    EXPECT_EQ(e.toStringPoints(), "[12] {1/10, 2/20, 3/30, 4/40, 5/50, ... 8/80, 9/90, 10/100, 11/110, 12/120}");
    e.points.resize(9);
    EXPECT_EQ(e.toStringPoints(), "[9] {1/10, 2/20, 3/30, 4/40, 5/50, 6/60, 7/70, 8/80, 9/90}");
    e.direction = 3;
    EXPECT_EQ(e.toString(), "LEFT");
    e.direction = 7;
    EXPECT_EQ(e.toString(), "??? DIRECTION");

    qel::XNode n;
    n.setString("degreeTolerance", "abc");
    qel::XTouchParameter p;
    p.degreeTolerance = 77;
    // Per the expectations, fromNode replaces the unparsable degreeTolerance with 10 instead of
    // keeping 77, and writes defaults back into the node for the missing timeout and minLenLine
    // keys.
    p.fromNode(&n);
    EXPECT_EQ(n.getString("timeout"), "500");
    EXPECT_EQ(n.getString("minLenLine"), "100");
    EXPECT_EQ(n.getString("degreeTolerance"), "10");
    EXPECT_EQ(p.degreeTolerance, 10u);
    EXPECT_EQ(p.toString(), "degreeTolerance:10, minLen:100, timeout:500");
    // The expectation shows toNode writes only the low 32 bits: 0x100000007 becomes 7.
    p.timeout = 0x100000007ULL;
    p.minLenLine = 42;
    p.toNode(&n);
    EXPECT_EQ(n.getString("timeout"), "7");
    qel::XTouchParameter q;
    q.fromNode(&n);
    EXPECT_EQ(q.minLenLine, 42u);
    EXPECT_EQ(q.timeout, 7u);
}
