/*
 * Tests the qel Quaternion class. It covers the default value, the INVALID mark, text forms,
 * axis-angle construction and its log messages, and the Hamilton product, including results
 * written into one of the factors. It also covers conversion both ways between Quaternion and
 * Matrix3. Components are in w, x, y, z order, as the expected (0,0,0,1) for a half turn about z
 * shows. Random cases use fixed seeds, and log checks sync the capture before querying it.
 */
#include "PrintQString.h"
#include "kit/LogCapture.h"

#include "qel/Matrix3.h"
#include "qel/Quaternion.h"
#include "qel/Vector3.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using qel::GMath;
using qel::Matrix3;
using qel::Quaternion;
using qel::Vector3;

// Compares the four components through operator[]. The negated <= makes a NaN component fail.
bool near(const Quaternion &a, const Quaternion &b, float tolerance)
{
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(a[i] - b[i]) <= tolerance))
            return false;
    return true;
}

// Does the same for the nine elements of a Matrix3.
bool near(const Matrix3 &a, const Matrix3 &b, float tolerance)
{
    for (int i = 0; i < 9; ++i)
        if (!(std::fabs(a[i] - b[i]) <= tolerance))
            return false;
    return true;
}

TEST(Quaternion, BasicsAndText)
{
    const Quaternion q;
    // The default quaternion is (1,0,0,0), bitwise.
    EXPECT_EQ(q.compareMemory(Quaternion(1, 0, 0, 0)), 0);
    EXPECT_TRUE(q.isValid());
    EXPECT_TRUE(q.isNormalized());
    EXPECT_EQ(q.toString(), "[+1.000, +0.000, +0.000, +0.000]");
    EXPECT_EQ(Quaternion(0.5f, -1, 2, -0.25f).toString(), "[+0.500, -1.000, +2.000, -0.250]");
    EXPECT_EQ(Quaternion::INVALID.toString(), "Quaternion-INVALID");
    // A quaternion whose four components are all MAX_FLOAT prints the INVALID mark instead of
    // numbers.
    EXPECT_EQ(Quaternion(GMath::MAX_FLOAT, GMath::MAX_FLOAT, GMath::MAX_FLOAT, GMath::MAX_FLOAT).toString(),
        "Quaternion-INVALID");
    EXPECT_FALSE(Quaternion::INVALID.isValid());
    EXPECT_EQ(Quaternion(1, 2, 3, 4).getTuple()[3], 4.0f);
    // ~ gives the length: sqrt(1+1+1+1) = 2.
    EXPECT_EQ(~Quaternion(1, 1, 1, 1), 2.0f);
    // * between two quaternions is the four-component dot product: 1 + 2 + 3 + 4 = 10.
    EXPECT_EQ(Quaternion(1, 2, 3, 4) * Quaternion(1, 1, 1, 1), 10.0f);
    Quaternion n(0, 0, 3, 4);
    // ! normalizes in place: (0,0,3,4) / 5.
    !n;
    EXPECT_TRUE(near(n, Quaternion(0, 0, 0.6f, 0.8f), 1e-7f));
    Quaternion zero(0, 0, 0, 0);
    zero.normalize();
    EXPECT_FALSE(std::isfinite(zero.getW())) << "no guard for the zero quaternion";
}

TEST(Quaternion, AxisAngle)
{
    kit::LogCapture log;
    Quaternion q(Vector3(0, 0, 0), 1.0f);
    EXPECT_EQ(q.compareMemory(Quaternion()), 0);
    // A half turn about z gives (cos(PI/2), sin(PI/2) * axis), which is about (0,0,0,1).
    q.set(Vector3(0, 0, 1), GMath::PI);
    EXPECT_TRUE(near(q, Quaternion(0, 0, 0, 1), 1e-6f));
    q.set(Vector3(0, 0, 2), GMath::PI);
    // With axis length 2 the vector part doubles, so at PI the length is sqrt(0 + 4) = 2.
    EXPECT_NEAR(q.getLength(), 2.0f, 1e-6f) << "the axis is used as given";
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "Quaternion::set: The given axis vector is a zero vector."));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING,
        "Quaternion::set: The given axis vector with length 2.000000000000000000000000 is not normalized."));
}

TEST(Quaternion, HamiltonProduct)
{
    const Quaternion i(0, 1, 0, 0), j(0, 0, 1, 0), k(0, 0, 0, 1);
    Quaternion r;
    // i*j = k. This overload writes the product into r and returns it.
    EXPECT_EQ(i.multiplyBy(r, j).compareMemory(k), 0);
    Quaternion a = i;
    a.multiplyBy(j);
    EXPECT_EQ(a.compareMemory(k), 0);
    Quaternion b = i;
    b.multiplyInverseBy(j);
    // The inverse of j is -j, so i * (-j) = -k.
    EXPECT_EQ(b.compareMemory(Quaternion(0, 0, 0, -1)), 0);

    // The result may be one of the factors.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> value(-1, 1);
    for (int n = 0; n < 100; ++n) {
        Quaternion p(value(random), value(random), value(random), value(random));
        const Quaternion q(value(random), value(random), value(random), value(random));
        Quaternion separate;
        Quaternion::multiplication(separate, p, q);
        Quaternion::multiplication(p, p, q);
        ASSERT_EQ(p.compareMemory(separate), 0);
        Quaternion q2 = q;
        // In this case the target is the right-hand factor instead of the left.
        Quaternion::multiplication(q2, i, q2);
        Quaternion::multiplication(separate, i, q);
        ASSERT_EQ(q2.compareMemory(separate), 0);
    }
}

TEST(Quaternion, MatrixRoundTrips)
{
    EXPECT_EQ(Matrix3().getQuaternion().compareMemory(Quaternion()), 0);
    // Half turns about x, y and z come out as the pure quaternions i, j and k, with exact values.
    EXPECT_TRUE(near(Matrix3(1, 0, 0, 0, -1, 0, 0, 0, -1).getQuaternion(), Quaternion(0, 1, 0, 0), 0));
    EXPECT_TRUE(near(Matrix3(-1, 0, 0, 0, 1, 0, 0, 0, -1).getQuaternion(), Quaternion(0, 0, 1, 0), 0));
    EXPECT_TRUE(near(Matrix3(-1, 0, 0, 0, -1, 0, 0, 0, 1).getQuaternion(), Quaternion(0, 0, 0, 1), 0));

    std::mt19937 random(11);
    std::uniform_real_distribution<float> value(-1, 1);
    std::uniform_real_distribution<float> angle(-3.1f, 3.1f);
    for (int n = 0; n < 500; ++n) {
        Vector3 axis(value(random), value(random), value(random));
        // Axes shorter than 0.1 are skipped before normalizing. Angles within ±3.1 stay inside a
        // half turn either way.
        if (axis.getLength() < 0.1f)
            continue;
        axis.normalize();
        const float a = angle(random);
        const Quaternion q(axis, a);
        Matrix3 fromQuaternion;
        fromQuaternion.setRotation(q);
        Matrix3 fromAxis;
        fromAxis.setRotation(axis, a);
        ASSERT_TRUE(near(fromQuaternion, fromAxis, 2e-6f)) << n;
        ASSERT_TRUE(fromQuaternion.isRotationMatrix());
        // q and -q are the same rotation.
        Quaternion back = fromQuaternion.getQuaternion();
        if (back.getScalarProduct(q) < 0)
            back.set(-back.getW(), -back.getX(), -back.getY(), -back.getZ());
        ASSERT_TRUE(near(back, q, 2e-5f)) << n << " " << q.toString().toStdString() << " " << back.toString().toStdString();
    }
    for (float a : {0.3f, 1.5f, -2.0f}) {
        Matrix3 m, z;
        // A quaternion about unit z gives the same matrix as setRotationZ.
        m.setRotation(Quaternion(Vector3(0, 0, 1), a));
        z.setRotationZ(a);
        EXPECT_TRUE(near(m, z, 1e-6f)) << a;
    }

    kit::LogCapture log;
    Matrix3 loose;
    loose.setRotation(Quaternion(2, 0, 0, 0));
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG,
        "Matrix3::setRotation: The quaternion with length 2.000000000000000000000000 is not normalized"));
    // The quaternion (2,0,0,0) logs at debug level, and the matrix still prints as the identity to
    // two decimals.
    EXPECT_EQ(loose.toString(), Matrix3().toString());
}

} // namespace
