/*
 * Google Test checks of the 2D and 3D geometry classes. They pin the text forms of circles,
 * segments, lines, planes and poses, and test feet of perpendiculars and line-line intersection,
 * including the failure paths and the exact log lines these write. Further tests cover distances,
 * collinearity, whether a perpendicular foot lies inside a segment, plane distances and
 * projections, and orthonormalising and rotating coordinate frames. Many tests capture the log to
 * check both the returned value and whether an error line was written.
 */
#include "PrintQString.h"
#include "kit/LogCapture.h"

#include "qel/Circle.h"
#include "qel/CoordinateSystem3.h"
#include "qel/Line2.h"
#include "qel/Line3.h"
#include "qel/LineSegment2.h"
#include "qel/LineSegment3.h"
#include "qel/Matrix3.h"
#include "qel/Plane.h"
#include "qel/Pose3.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using qel::GMath;
using qel::Line3;
using qel::Vector2;
using qel::Vector3;

TEST(Lines, CircleAndSegmentTexts)
{
    // The default text pins every field. setRadius returns the radius it set. The ratio is PI over
    // the diameter, so radius 1 gives PI / 2 and radius 0 gives infinity.
    qel::Circle c;
    EXPECT_EQ(c.toString(),
        "vCenter:[0.000000, 0.000000], radius:1.000000, capRadius:1.000000, capHeight:1.000000, piDiameterRatio:0.000000");
    EXPECT_EQ(c.setRadius(1), 1.0f);
    EXPECT_EQ(c.getPiDiameterRatio(), GMath::PI / 2);
    c.setCenter(Vector2(1, 2));
    EXPECT_EQ(c.getCenter(), Vector2(1, 2));
    qel::Circle zero;
    zero.setRadius(0);
    EXPECT_TRUE(std::isinf(zero.getPiDiameterRatio()));

    // A segment built with false is undefined and prints "NOT DEFINED". Built with true or with no
    // argument it is defined, with point 1 at the origin.
    const qel::LineSegment2 notDefined(false);
    EXPECT_FALSE(notDefined.isDefined());
    EXPECT_EQ(notDefined.toString(), "NOT DEFINED");
    EXPECT_TRUE(qel::LineSegment2(true).isDefined());
    EXPECT_TRUE(qel::LineSegment2().isDefined());
    EXPECT_EQ(qel::LineSegment2(true).getPoint1(), Vector2(0, 0));
    // Two numbers set point 1 to (3, 4) and leave point 2 at the origin. The deltas are point 2
    // minus point 1, here -3 and -4.
    const qel::LineSegment2 s(3, 4);
    EXPECT_EQ(s.getPoint1Copy(), Vector2(3, 4));
    EXPECT_EQ(s.getPoint2Copy(), Vector2(0, 0));
    EXPECT_EQ(s.getDeltaX(), -3.0f);
    EXPECT_EQ(s.getDeltaY(), -4.0f);
    EXPECT_EQ(s.toString(), "[3.000000, 4.000000]-[0.000000, 0.000000], deltaX:-3.000000, deltaY:-4.000000");
    // setNotDefined clears a built segment. A segment made from an undefined point is undefined as
    // well.
    qel::LineSegment2 half(Vector2(1, 1), Vector2(2, 2));
    half.setNotDefined();
    EXPECT_FALSE(half.isDefined());
    EXPECT_FALSE(qel::LineSegment2(Vector2(1, 1), Vector2().setNotDefined()).isDefined());

    // The 2D classes print six decimals, while 3D vectors print a sign and three decimals.
    EXPECT_EQ(qel::Line2(Vector2(1, 2), Vector2(0, 1)).toString(), "[1.000000, 2.000000] - [0.000000, 1.000000]");
    EXPECT_EQ(Line3(Vector3(1, 2, 3), Vector3(0, 0, 1)).toString(),
        "position = [+1.000, +2.000, +3.000], direction = [+0.000, +0.000, +1.000]");
    EXPECT_EQ(qel::LineSegment3(Vector3(0, 0, 0), Vector3(1, 2, 3)).toString(),
        "[+0.000, +0.000, +0.000]-[+1.000, +2.000, +3.000], deltaX:1.000000, deltaY:2.000000, deltaZ:3.000000");
    EXPECT_EQ(qel::Plane(Vector3(0, 0, 0), Vector3(0, 0, 2)).toString(), "[+0.000, +0.000, +0.000], [+0.000, +0.000, +2.000]");
    // A default pose sits at the origin with the identity axes.
    EXPECT_EQ(qel::Pose3().toString(),
        "posMemory:[+0.000, +0.000, +0.000], orn:abscissa:[+1.000, +0.000, +0.000], ordinate:[+0.000, +1.000, +0.000], "
        "applicate:[+0.000, +0.000, +1.000]");
}

TEST(Lines, FootOfPerpendicular2D)
{
    kit::LogCapture log;
    // This is a line, not a segment: (15, 5) projects past the second point onto (15, 0). On the
    // diagonal, (0, 4) projects to (2, 2), compared with a tolerance for rounding.
    EXPECT_EQ(qel::Line2::getFootOfPerpendicularByPoints(Vector2(0, 0), Vector2(10, 0), Vector2(15, 5)), Vector2(15, 0));
    EXPECT_TRUE(qel::Line2::getFootOfPerpendicularByPoints(Vector2(0, 0), Vector2(4, 4), Vector2(0, 4))
                    .isNearly(Vector2(2, 2), 1e-5f));
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.texts(qel::LOG_LEVEL_ERROR).isEmpty());
    // Two equal points give a zero direction. The first point comes back and an error naming the
    // zero length is logged.
    EXPECT_EQ(qel::Line2::getFootOfPerpendicularByPoints(Vector2(3, 3), Vector2(3, 3), Vector2(7, 9)), Vector2(3, 3));
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR,
        "Line2::getFootOfPerpendicularByLine: The line direction vector with length 0.000000 is not normalized."));
}

TEST(Lines, Intersection)
{
    kit::LogCapture log;
    // Each row holds a name, two lines and the expected meeting point. A Line3 built from one
    // vector runs through the origin with that direction. In the "offset" row, (1,1,1) + t(1,0,0)
    // and (3,0,1) + s(0,1,0) meet at t = 2, s = 1, which is (3, 1, 1).
    const struct
    {
        const char *name;
        Line3 a, b;
        Vector3 expected;
    } rows[] = {
        {"axes x, y", Line3(Vector3(1, 0, 0)), Line3(Vector3(0, 1, 0)), Vector3(0, 0, 0)},
        {"z and (0,1,1)", Line3(Vector3(0, 0, 1)), Line3(Vector3(0, 1, 1)), Vector3(0, 0, 0)},
        {"offset", Line3(Vector3(1, 1, 1), Vector3(1, 0, 0)), Line3(Vector3(3, 0, 1), Vector3(0, 1, 0)), Vector3(3, 1, 1)},
        {"y first", Line3(Vector3(2, 0, 5), Vector3(0, 1, 0)), Line3(Vector3(0, 3, 5), Vector3(1, 0, 0)), Vector3(2, 3, 5)},
        {"within 2e-6", Line3(Vector3(0, 0, 0), Vector3(1, 0, 0)), Line3(Vector3(0, 0, 1.5e-6f), Vector3(0, 1, 0)),
            Vector3(0, 0, 0)},
    };
    for (const auto &row : rows) {
        const Vector3 p = Line3::getIntersection(row.a, row.b);
        EXPECT_TRUE(p.isNearly(row.expected, 1e-6f)) << row.name << " " << p.toString().toStdString();
    }
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.texts(qel::LOG_LEVEL_ERROR).isEmpty());

    // Parallel directions (1,2,3) and (2,4,6), and a line with zero direction, both return
    // INVALID. Each writes the same log line once, which gives the count of 2.
    EXPECT_EQ(Line3::getIntersection(Line3(Vector3(1, 2, 3)), Line3(Vector3(1, 1, 1), Vector3(2, 4, 6))), Vector3::INVALID);
    EXPECT_EQ(Line3::getIntersection(Line3(Vector3(0, 0, 0)), Line3(Vector3(1, 0, 0))), Vector3::INVALID);
    ASSERT_TRUE(log.sync());
    EXPECT_EQ(log.count("Line3::getIntersection, main conditions failed."), 2);

    // The log is cleared so the next check sees only the skew-line messages.
    log.clear();
    // The x axis and a line in direction y through (0, 0, 2) never meet and lie 2 apart. Three
    // error lines follow: the distance, then the left and right values of the equation.
    EXPECT_EQ(Line3::getIntersection(Line3(Vector3(1, 0, 0)), Line3(Vector3(0, 0, 2), Vector3(0, 1, 0))), Vector3::INVALID);
    ASSERT_TRUE(log.sync());
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_ERROR),
        QStringList({"Line3::_getIntersectionInternally, no intersection possible - lines are skewed, distance lines=2.000000",
            "Line3::_getIntersectionInternally,   result equation left  = 0.000000",
            "Line3::_getIntersectionInternally,   result equation right = 2.000000"}));
    // NaN directions do not hang or crash.
    EXPECT_FALSE(Line3::getIntersection(Line3(Vector3(std::nanf(""), 0, 0)), Line3(Vector3(0, 1, 0))).isEqual(Vector3()));
}

TEST(Lines, DistancesAndFeet)
{
    // The skew pair from the intersection test gives the distance 2.
    EXPECT_FLOAT_EQ(Line3::getDistance(Line3(Vector3(1, 0, 0)), Line3(Vector3(0, 0, 2), Vector3(0, 1, 0))), 2.0f);
    // The point (3, 4, 7) lies sqrt(3² + 4²) = 5 from the z axis.
    EXPECT_FLOAT_EQ(Line3(Vector3(0, 0, 1)).getDistance(Vector3(3, 4, 7)), 5.0f);
    // The two points fix the line whatever their spacing, so 0..5 along z still gives 5.
    EXPECT_FLOAT_EQ(Line3::getDistance(Vector3(0, 0, 0), Vector3(0, 0, 5), Vector3(3, 4, 7)), 5.0f) << "any length";
    EXPECT_FLOAT_EQ(Line3::getDistanceByPoints(Vector3(0, 0, 1), Vector3(0, 0, 2), Vector3(0, 2, 0)), 2.0f);
    EXPECT_FALSE(std::isfinite(Line3::getDistance(Line3(Vector3(1, 0, 0)), Line3(Vector3(0, 1, 0), Vector3(2, 0, 0)))))
        << "parallel lines divide by zero";
    // (1, 1, 3) projects onto the z axis at (0, 0, 3).
    EXPECT_EQ(Line3::getFootOfPerpendicularByPoints(Vector3(0, 0, 0), Vector3(0, 0, 4), Vector3(1, 1, 3)), Vector3(0, 0, 3));
    // The unit normal runs from the foot (0, 0, 3) towards (0, 5, 3), which is (0, 1, 0).
    EXPECT_EQ(Line3::getNormal(Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(0, 5, 3)), Vector3(0, 1, 0));
    // The point on the x axis nearest to the y-direction line through (5, 0, 2) is (5, 0, 0).
    const Vector3 nearest = Line3::getFootOfPerpendicular(Line3(Vector3(1, 0, 0)), Line3(Vector3(5, 0, 2), Vector3(0, 1, 0)));
    EXPECT_TRUE(nearest.isNearly(Vector3(5, 0, 0), 1e-5f)) << nearest.toString().toStdString();

    kit::LogCapture log;
    // The direction (0, 0, 2) is used unnormalised. The foot is 0 + ((0,0,1)·(0,0,2)) × (0,0,2) =
    // (0, 0, 4), and the length 2 is logged at debug level.
    EXPECT_EQ(Line3::getFootOfPerpendicularByLine(Vector3(0, 0, 0), Vector3(0, 0, 2), Vector3(0, 0, 1)), Vector3(0, 0, 4));
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG,
        "Line3::getFootOfPerpendicularByLine: The line direction vector with length 2.000000000000000000000000 is not "
        "normalized."));

    // Position does not matter: the same direction through (9, 9, 9) counts as collinear. A 5e-6
    // tilt fails the exact test but passes the near one. Opposite directions fail even with
    // tolerance 0.5.
    EXPECT_TRUE(Line3::is_collinear_equal(Line3(Vector3(1, 0, 0)), Line3(Vector3(9, 9, 9), Vector3(1, 0, 0))));
    EXPECT_FALSE(Line3::is_collinear_equal(Line3(Vector3(1, 0, 0)), Line3(Vector3(1, 5e-6f, 0))));
    EXPECT_TRUE(Line3::is_collinear_nearly(Line3(Vector3(1, 0, 0)), Line3(Vector3(1, 5e-6f, 0))));
    EXPECT_FALSE(Line3::is_collinear_by_tolerance(Line3(Vector3(1, 0, 0)), Line3(Vector3(-1, 0, 0)), 0.5f));

    // The segment runs from 0 to 10 along x. A y-direction line at height z = 3 above x = 5 lies 3
    // away.
    const qel::LineSegment3 segment(Vector3(0, 0, 0), Vector3(10, 0, 0));
    EXPECT_FLOAT_EQ(segment.getDistance(Line3(Vector3(5, 0, 3), Vector3(0, 1, 0))), 3.0f);
    // A foot at 5 or at the end point 10 counts as inside. Feet at 12 and -2 are outside, and so
    // is a foot exactly on point 1.
    EXPECT_TRUE(segment.isFootOfPerpendicularInside(Line3(Vector3(5, 0, 3), Vector3(0, 1, 0))));
    EXPECT_TRUE(segment.isFootOfPerpendicularInside(Line3(Vector3(10, 0, 3), Vector3(0, 1, 0))));
    EXPECT_FALSE(segment.isFootOfPerpendicularInside(Line3(Vector3(12, 0, 3), Vector3(0, 1, 0))));
    EXPECT_FALSE(segment.isFootOfPerpendicularInside(Line3(Vector3(-2, 0, 3), Vector3(0, 1, 0))));
    EXPECT_FALSE(segment.isFootOfPerpendicularInside(Line3(Vector3(0, 0, 3), Vector3(0, 1, 0)))) << "foot on point 1";
}

TEST(Lines, Planes)
{
    // The normal (0, 0, 2) is not unit length, yet (0, 0, -3) gives a directed distance of exactly
    // -3 and an undirected distance of 3. A zero normal yields NaN.
    const Vector3 origin, normal(0, 0, 2);
    EXPECT_EQ(qel::Plane::getDistanceDirected(origin, normal, Vector3(0, 0, -3)), -3.0f);
    EXPECT_EQ(qel::Plane::getDistance(origin, normal, Vector3(0, 0, -3)), 3.0f);
    // Projection removes the part along the normal: (1, 2, 3) becomes (1, 2, 0).
    EXPECT_TRUE(qel::Plane::getProjectedVector(Vector3(0, 0, 1), Vector3(1, 2, 3)).isEqual(Vector3(1, 2, 0)));
    // The unit normal of (2, 0, 0) and (0, 3, 0) is (0, 0, 1), whatever their lengths.
    EXPECT_EQ(qel::Plane::getNormal(Vector3(2, 0, 0), Vector3(0, 3, 0)), Vector3(0, 0, 1));
    const qel::Plane plane(Vector3(0, 0, 5), Vector3(0, 0, 1));
    // Starting at (1, 1, 0) with direction (0, 0, 2), the line meets z = 5 at (1, 1, 5). A line
    // lying parallel to the plane gives a non-finite point.
    EXPECT_EQ(plane.getIntersection(Line3(Vector3(1, 1, 0), Vector3(0, 0, 2))), Vector3(1, 1, 5));
    EXPECT_FALSE(plane.getIntersection(Line3(Vector3(1, 0, 0))).isEqual(Vector3(1, 0, 0))) << "parallel: non-finite";
    EXPECT_TRUE(std::isnan(qel::Plane::getDistance(origin, Vector3(), Vector3(1, 1, 1))));
}

TEST(Lines, CoordinateSystems)
{
    qel::CoordinateSystem3 frame;
    // An orthonormal left-handed set is kept as given.
    frame.set(Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, -1));
    EXPECT_EQ(frame.getApplicate(), Vector3(0, 0, -1)) << "left-handed and orthonormal: kept";
    // The skewed ordinate (1, 1, 0) is made orthogonal to the abscissa, which gives (0, 1, 0).
    frame.set(Vector3(1, 0, 0), Vector3(1, 1, 0), Vector3(0, 0, 1));
    EXPECT_TRUE(frame.getOrdinate().isNearly(Vector3(0, 1, 0), 1e-6f)) << frame.toString().toStdString();
    EXPECT_TRUE(frame.getApplicate().isNearly(Vector3(0, 0, 1), 1e-6f));
    frame.set(Vector3(2, 0, 0), Vector3(0, 3, 0), Vector3(0, 0, 4));
    EXPECT_EQ(frame.getAbscissa(), Vector3(1, 0, 0)) << "non-unit axes are normalised";
    EXPECT_EQ(frame.getApplicate(), Vector3(0, 0, 1));
    // The applicate is the cross product of the first two: x × y = z and y × x = -z.
    frame.setAfterRightHandRule(Vector3(1, 0, 0), Vector3(0, 1, 0));
    EXPECT_EQ(frame.getApplicate(), Vector3(0, 0, 1));
    frame.setAfterRightHandRule(Vector3(0, 1, 0), Vector3(1, 0, 0));
    EXPECT_EQ(frame.getApplicate(), Vector3(0, 0, -1));

    qel::Matrix3 rotation;
    // A HALF_PI turn about z moves the abscissa to (0, -1, 0) and the ordinate to (1, 0, 0).
    rotation.setRotationZ(GMath::HALF_PI);
    frame.initialize();
    frame.setRotation(rotation);
    EXPECT_TRUE(frame.getAbscissa().isNearly(Vector3(0, -1, 0), 1e-6f)) << "axes rotate as row vectors";
    EXPECT_TRUE(frame.getOrdinate().isNearly(Vector3(1, 0, 0), 1e-6f));

    qel::CoordinateSystem3 raw;
    qel::CoordinateSystem3 skewed;
    skewed.set(Vector3(1, 0, 0), Vector3(1, 1, 0), Vector3(0, 0, 1));
    // _assign copies the axes as they stand. skewed was already orthonormalised by set, so its
    // ordinate comes over unchanged.
    raw._assign(skewed);
    EXPECT_EQ(raw.getOrdinate(), skewed.getOrdinate());

    kit::LogCapture log;
    // Equal vectors have a zero cross product, which logs the error below.
    frame.setAfterRightHandRule(Vector3(1, 0, 0), Vector3(1, 0, 0));
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR,
        "CoordinateSystem3::orthonormalizeAfterRightHandRule: The calling vector with length 0.000000 is not normalized."));

    // Pose3::set copies position and axes, so both poses print the same text.
    qel::Pose3 pose(Vector3(1, 2, 3), qel::CoordinateSystem3());
    qel::Pose3 copy;
    copy.set(pose);
    EXPECT_EQ(copy.toString(), pose.toString());
}

} // namespace
