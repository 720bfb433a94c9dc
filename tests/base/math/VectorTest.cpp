/*
 * Tests the qel vector classes Vector2, Vector3, Vector4 and Vector4d. It covers raw memory
 * layout, defaults and constants, the INVALID and not-defined marks, text forms, normalizing,
 * bitwise versus tolerant equality, arithmetic, and angles with their error logs. It also covers
 * conversion to normalized device coordinates and sums over arrays. Because == compares bits,
 * tests use isEqual or isNearly where values differ only by rounding or by the sign of zero. One
 * test switches the global GMath::CHECK_NORMALIZING off and sets it back to true before it ends.
 */
#include "PrintQString.h"
#include "kit/LogCapture.h"

#include "qel/Matrix4.h"
#include "qel/Vector2.h"
#include "qel/Vector3.h"
#include "qel/Vector4.h"
#include "qel/Vector4d.h"
#include "qel/xformat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using qel::GMath;
using qel::Vector2;
using qel::Vector3;
using qel::Vector4;
using qel::Vector4d;

// Quiet NaN and infinity used as non-finite components in later tests.
const float vNaN = std::numeric_limits<float>::quiet_NaN();
const float vInf = std::numeric_limits<float>::infinity();

TEST(Vector, MemoryImages)
{
    // Arrays of vectors are written and read as raw blocks of numbers.
    const float raw[6] = {1, 2, 3, 4, 5, 6};
    Vector3 v3[2];
    // Copying six floats into two Vector3 values gives (1,2,3) and (4,5,6). This means each vector
    // holds just its components, contiguously, with no padding.
    std::memcpy(v3, raw, sizeof(raw));
    EXPECT_EQ(v3[1], Vector3(4, 5, 6));
    // Conversion to const float* exposes the components, so p[5] reaches z of the second vector.
    const float *p = v3[0];
    EXPECT_EQ(p[5], 6.0f);
    Vector2 v2[3];
    std::memcpy(v2, raw, sizeof(raw));
    EXPECT_EQ(v2[2], Vector2(5, 6));
    Vector4 v4(1, 2, 3, 4);
    EXPECT_EQ(std::memcmp(v4.getTuple(), raw, sizeof(v4)), 0);
    const double rawd[4] = {1, 2, 3, 4};
    EXPECT_EQ(std::memcmp(Vector4d(1, 2, 3, 4).getTuple(), rawd, sizeof(rawd)), 0);
    // Building a Vector3 from a Vector4 drops w.
    EXPECT_EQ(Vector3(Vector4(7, 8, 9, 10)), Vector3(7, 8, 9));
    EXPECT_EQ(Vector3(Vector2(7, 8), 9), Vector3(7, 8, 9));
    EXPECT_EQ(Vector4(Vector2(1, 2), 3, 4).compareMemory(v4), 0);
    EXPECT_EQ(Vector4(Vector3(1, 2, 3), 4).compareMemory(v4), 0);
    EXPECT_EQ(Vector4d(Vector3(1, 2, 3), 4).compareMemory(Vector4d(1, 2, 3, 4)), 0);
    EXPECT_EQ(Vector4d(Vector2(1, 2), 3, 4).compareMemory(Vector4d(1, 2, 3, 4)), 0);
    // The pointer constructors read two floats, whether from a float array or from a Vector2.
    EXPECT_EQ(Vector2(raw + 2), Vector2(3, 4));
    EXPECT_EQ(Vector2(&v2[1]), Vector2(3, 4));
    Vector3 a;
    // Assigning a float pointer copies three components from it.
    a = raw + 3;
    EXPECT_EQ(a, Vector3(4, 5, 6));
    // x() and operator[] return writable references.
    a.x() = 9;
    a[2] = 7;
    EXPECT_EQ(a, Vector3(9, 5, 7));
}

TEST(Vector, Defaults)
{
    EXPECT_EQ(Vector2(), Vector2(0, 0));
    EXPECT_EQ(Vector3(), Vector3::POINT_OF_ORIGIN);
    EXPECT_EQ(Vector4().compareMemory(Vector4(0, 0, 0, 0)), 0);
    EXPECT_EQ(Vector4d().compareMemory(Vector4d(0, 0, 0, 0)), 0);
    EXPECT_TRUE(Vector2().isValid());
    EXPECT_TRUE(Vector2().isDefined());
    EXPECT_TRUE(Vector3().isValid());
    EXPECT_TRUE(Vector4().isValid());
    EXPECT_TRUE(Vector4d().isValid());
    EXPECT_EQ(Vector2::UNIT_Y_NEGATIVE, Vector2(0, -1));
    EXPECT_EQ(Vector3::UNIT_Z_NEGATIVE, Vector3(0, 0, -1));
    // % is the cross product, and x cross y gives z.
    EXPECT_EQ(Vector3::UNIT_X_POSITIVE % Vector3::UNIT_Y_POSITIVE, Vector3::UNIT_Z_POSITIVE);
}

TEST(Vector, InvalidMarks)
{
    for (float zero : {0.0f, -0.0f}) {
        // Division by either signed zero gives the INVALID mark. Both components are set to the
        // largest finite float instead of infinity.
        const Vector2 v = Vector2(2, 4) / zero;
        EXPECT_EQ(v.getX(), 3.40282347e+38f);
        EXPECT_EQ(v.getY(), 3.40282347e+38f);
        EXPECT_FALSE(v.isValid());
        EXPECT_EQ(v, Vector2::INVALID);
        EXPECT_EQ(v.toString(), "Vector2-INVALID");
        Vector2 w(1, 1);
        w /= zero;
        EXPECT_FALSE(w.isValid());
        EXPECT_FALSE((Vector3(1, 2, 3) / zero).isValid());
        Vector3 u(1, 2, 3);
        u.scaleInverse(zero);
        EXPECT_EQ(u, Vector3::INVALID);
    }
    EXPECT_EQ(Vector3::INVALID.toString(), "Vector3-INVALID");
    EXPECT_EQ(Vector3::INVALID.toString(true), "Vector3-INVALID");
    EXPECT_EQ(Vector4::INVALID.toString(), "Vector4-INVALID");
    EXPECT_EQ(Vector4d::INVALID.toString(), "Vector4d-INVALID");
    EXPECT_EQ(Vector4d::INVALID.getX(), 3.4028234663852886e+38);
    // Only the full pattern is the mark.
    EXPECT_TRUE(Vector2(GMath::MAX_FLOAT, 0).isValid());
    EXPECT_TRUE(Vector4(GMath::MAX_FLOAT, GMath::MAX_FLOAT, GMath::MAX_FLOAT, 0).isValid());
    EXPECT_FALSE(Vector4(GMath::MAX_FLOAT, GMath::MAX_FLOAT, GMath::MAX_FLOAT, GMath::MAX_FLOAT).isValid());
    // Division by a nonzero scalar divides each component.
    EXPECT_EQ(Vector2(6, 8) / 2.0f, Vector2(3, 4));
}

TEST(Vector, NotDefined)
{
    Vector2 v(3, 4);
    v.setNotDefined();
    // The not-defined mark is separate from INVALID: the vector stays valid and prints as zeros.
    EXPECT_TRUE(v.isNotDefined());
    EXPECT_FALSE(v.isDefined());
    EXPECT_TRUE(v.isValid());
    EXPECT_EQ(v.toString(), "[0.000000, 0.000000]");
    // A single MIN_FLOAT component does not make a vector not defined.
    EXPECT_TRUE(Vector2(GMath::MIN_FLOAT, 0).isDefined());
}

TEST(Vector, TextForms)
{
    // Vector2 prints six decimals with no plus sign, while Vector3 prints three decimals with
    // signs. toString(true) writes 30 decimals with no plus sign.
    EXPECT_EQ(Vector2(1.5f, -2.0f).toString(), "[1.500000, -2.000000]");
    EXPECT_EQ(Vector3(1, -2, 0.5f).toString(), "[+1.000, -2.000, +0.500]");
    EXPECT_EQ(Vector3(1, -2, 0.5f).toString(true),
        "[1.000000000000000000000000000000, -2.000000000000000000000000000000, 0.500000000000000000000000000000]");
    EXPECT_EQ(Vector4(1, -2, 0.5f, 0).toString(), "[+1.000, -2.000, +0.500, +0.000]");
    EXPECT_EQ(Vector4d(1, -2, 0.5, -0.25).toString(), "[+1.000, -2.000, +0.500, -0.250]");
    // `$` formats write vectors through their text forms (a Vector3 in its short form).
    EXPECT_EQ(qel::xformat("a $ b $.", Vector2(1.5f, -2), Vector3(1, -2, 0.5f)),
        "a [1.500000, -2.000000] b [+1.000, -2.000, +0.500].");
    // Non-finite components print, they do not trap.
    EXPECT_EQ(Vector2(vNaN, vInf).toString(), "[nan, inf]");
    EXPECT_EQ(Vector3(vNaN, -vInf, 0).toString(), "[+nan, -inf, +0.000]");
}

TEST(Vector, LengthAndNormalizing)
{
    Vector3 zero;
    zero.normalize();
    // Normalizing a zero vector leaves it zero.
    EXPECT_EQ(zero, Vector3(0, 0, 0));
    Vector2 tiny(GMath::EPSILON / 2, 0);
    EXPECT_EQ(!tiny, Vector2(GMath::EPSILON / 2, 0)) << "shorter than EPSILON: unchanged";
    Vector2 v(3, 4);
    // ~ gives the length: sqrt(9 + 16) = 5.
    EXPECT_EQ(~v, 5.0f);
    v.normalize();
    EXPECT_TRUE(v.isEqual(Vector2(0.6f, 0.8f)));
    EXPECT_TRUE(v.isNormalized());
    // An error of 1e-5 in the length is already too much for isNormalized.
    EXPECT_FALSE(Vector2(1.00001f, 0).isNormalized());
    EXPECT_TRUE(Vector3(0, 0, 3).getNormal().isEqual(Vector3(0, 0, 1)));
    Vector3 w(0, 3, 4);
    // (0,3,4) has length 5, so setting the length to 10 doubles it.
    w.setLength(10);
    EXPECT_TRUE(w.isNearly(Vector3(0, 6, 8), 1e-5f));
    Vector2 z;
    z.setLength(1);
    EXPECT_TRUE(std::isnan(z.getX())) << "setLength of a zero vector is unguarded";
}

TEST(Vector, BitwiseEqualityAndTolerance)
{
    // == and != compare bits, so 0 and -0 differ, while isEqual compares values.
    EXPECT_FALSE(Vector2(0, 0) == Vector2(-0.0f, 0));
    EXPECT_TRUE(Vector2(0, 0) != Vector2(-0.0f, 0));
    EXPECT_TRUE(Vector2(0, 0).isEqual(Vector2(-0.0f, 0)));
    EXPECT_FALSE(Vector3(0, 0, 0) == Vector3(0, -0.0f, 0));
    EXPECT_TRUE(Vector3(0, -0.0f, 0).isZero());
    EXPECT_TRUE(Vector3(vNaN, 1, 2) == Vector3(vNaN, 1, 2)) << "same bits";
    // isEqual compares values, and NaN never equals anything by value.
    EXPECT_FALSE(Vector3(vNaN, 1, 2).isEqual(Vector3(vNaN, 1, 2)));
    // A difference of 1e-7 is within isEqual's tolerance, but 0.001 is not.
    EXPECT_TRUE(Vector3(1, 2, 3).isEqual(Vector3(1, 2, 3 + 1e-7f)));
    EXPECT_FALSE(Vector3(1, 2, 3).isEqual(Vector3(1, 2, 3.001f)));
    EXPECT_TRUE(Vector3(1, 2, 3).isNearly(Vector3(1, 2, 3.001f), 0.01f));
    // The distance to (3,4) is exactly 5, so the check is strict: it needs a radius above 5.
    EXPECT_FALSE(Vector2(0, 0).isInTheNearOf(Vector2(3, 4), 5));
    EXPECT_TRUE(Vector2(0, 0).isInTheNearOf(Vector2(3, 4), 5.0001f));
    // For Vector2, an x difference of 0.05 is within 0.1 and does not make (0,0) smaller than
    // (0.05,-5). For Vector3, (0,0,0) counts as smaller than (-1,-1,0.2) even though its x and y
    // are larger.
    EXPECT_TRUE(Vector2(0, 0).isSmaller_within_RBTree(Vector2(0, 0.5f), 0.1f));
    EXPECT_FALSE(Vector2(0, 0).isSmaller_within_RBTree(Vector2(0.05f, -5), 0.1f));
    EXPECT_TRUE(Vector3(0, 0, 0).isSmaller_within_RBTree(Vector3(-1, -1, 0.2f), 0.1f));
}

TEST(Vector, Arithmetic)
{
    const Vector3 a(1, 2, 3), b(4, 5, 6);
    EXPECT_EQ(a + b, Vector3(5, 7, 9));
    EXPECT_EQ(b - a, Vector3(3, 3, 3));
    EXPECT_EQ(-a, Vector3(-1, -2, -3));
    EXPECT_EQ(a * 2.0f, Vector3(2, 4, 6));
    // Dot product: 4 + 10 + 18 = 32.
    EXPECT_EQ(a * b, 32.0f);
    // Cross product: (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3).
    EXPECT_EQ(a % b, Vector3(-3, 6, -3));
    EXPECT_EQ(a.getScalarTripleProduct(b, Vector3(7, 8, 10)), a * (b % Vector3(7, 8, 10)));
    EXPECT_EQ(a.average(b), Vector3(2.5f, 3.5f, 4.5f));
    EXPECT_EQ(Vector3::interpolateLinear(0.5f, a, b), Vector3(2.5f, 3.5f, 4.5f));
    Vector3 c = a;
    // Prefix -- negates the vector in place and does not subtract one.
    --c;
    EXPECT_EQ(c, Vector3(-1, -2, -3));
    // flip negates the vector and returns it, so += can follow in the same statement.
    c.flip() += b;
    EXPECT_EQ(c, Vector3(5, 7, 9));
    c %= a; // uses the old components throughout
    EXPECT_EQ(c, Vector3(5, 7, 9) % a);
    const Vector3 &same = c; // subtracting itself, through a reference
    c -= same;
    EXPECT_TRUE(c.isZero());

    EXPECT_EQ(Vector2(1, 0) % Vector2(0, 1), Vector3(0, 0, 1));
    // A Vector2 cross product lies along z: 1*4 - 2*3 = -2.
    EXPECT_EQ(Vector2(1, 2).getCrossProduct(Vector2(3, 4)), Vector3(0, 0, -2));
    Vector2 v(1, 2);
    // addX and addY return the vector, so calls can be chained.
    v.addX(1).addY(-1);
    EXPECT_EQ(v, Vector2(2, 1));
    v *= 3.0f;
    EXPECT_EQ(v, Vector2(6, 3));
    EXPECT_EQ(v * Vector2(1, 1), 9.0f);
    EXPECT_EQ(v - Vector2(6, 3), Vector2::POINT_OF_ORIGIN);
}

TEST(Vector, AngleLogsNonUnitInputs)
{
    kit::LogCapture log;
    EXPECT_EQ(Vector2(1, 0).getAngle(Vector2(-1, 0)), GMath::PI);
    EXPECT_FLOAT_EQ(Vector2(1, 0).getAngle(Vector2(0, 1)), GMath::HALF_PI);
    EXPECT_FLOAT_EQ(Vector3(0, 1, 0).getAngle(Vector3(0, 0, -1)), GMath::HALF_PI);
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.texts(qel::LOG_LEVEL_ERROR).isEmpty());

    // A non-unit input logs an error, but the angle is still computed. A dot product of 2 is
    // clamped to 1, giving 0.
    EXPECT_EQ(Vector2(2, 0).getAngle(Vector2(1, 0)), 0.0f) << "dot product 2 >= 1 clamps";
    // The dot product -3 is clamped to -1, giving exactly PI.
    EXPECT_EQ(Vector3(0, 0, 1).getAngle(Vector3(0, 0, -3)), GMath::PI);
    // A NaN component also gives PI and logs its length as nan.
    EXPECT_EQ(Vector3(vNaN, 0, 0).getAngle(Vector3(1, 0, 0)), GMath::PI);
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "Vector2::getAngle: The calling vector with length 2.000000 is not normalized."));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "Vector3::getAngle: The passed vector with length 3.000000 is not normalized."));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "Vector3::getAngle: The calling vector with length nan is not normalized."));

    log.clear();
    // With CHECK_NORMALIZING off, no error is logged. It is set back to true before sync so that
    // tests that run later are unaffected.
    GMath::CHECK_NORMALIZING = false;
    EXPECT_EQ(Vector2(2, 0).getAngle(Vector2(1, 0)), 0.0f);
    GMath::CHECK_NORMALIZING = true;
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.texts(qel::LOG_LEVEL_ERROR).isEmpty());
}

TEST(Vector, ComputeNDC)
{
    Vector4 v(2, 4, 6, 2);
    // computeNDC divides x, y and z by w and sets w to 1: (2,4,6,2) becomes (1,2,3,1).
    v.computeNDC();
    EXPECT_EQ(v.compareMemory(Vector4(1, 2, 3, 1)), 0);
    Vector4d d(2, 4, 6, 2);
    d.computeNDC();
    EXPECT_EQ(d.compareMemory(Vector4d(1, 2, 3, 1)), 0);
    Vector4 z(1, 0, -1, 0);
    // When w is 0 the division follows IEEE rules: 1/0 gives inf, 0/0 gives NaN and -1/0 gives
    // -inf. w is still set to 1.
    z.computeNDC();
    EXPECT_EQ(z.getX(), vInf);
    EXPECT_TRUE(std::isnan(z.getY()));
    EXPECT_EQ(z.getZ(), -vInf);
    EXPECT_EQ(z.getW(), 1.0f);
}

TEST(Vector, LoopsOverArrays)
{
    // Plain value arrays: sums over many vectors stay exact for small integers.
    std::vector<Vector3> points;
    for (int i = 0; i < 1000; ++i)
        points.emplace_back(float(i), float(2 * i), float(-i));
    Vector3 sum;
    for (const Vector3 &p : points)
        sum += p;
    // The sum of 0..999 is 499500. Every partial sum stays below 2^24, so float addition is exact
    // here.
    EXPECT_EQ(sum, Vector3(499500, 999000, -499500));
}

} // namespace
