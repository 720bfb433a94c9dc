#ifndef QEL_MATRIX3_H
#define QEL_MATRIX3_H

// A single-precision 3x3 matrix: nine floats in row order, nothing else
// (stored as memory images). Rotations are right-handed for column vectors;
// operator*= makes this = this * other (all elements read before writing).
// Note that Vector3::rotate multiplies the row vector: v^T * m.

#include "qel/BaseExport.h"
#include "qel/GMath.h"

#include <QString>

#include <cassert>
#include <type_traits>

namespace qel {

class Quaternion;
class Vector3;

class BASE_EXPORT Matrix3
{
public:
    // The identity.
    constexpr Matrix3() : m_e{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f} {}
    constexpr Matrix3(float e11, float e12, float e13, float e21, float e22, float e23, float e31, float e32, float e33)
        : m_e{e11, e12, e13, e21, e22, e23, e31, e32, e33}
    {
    }

    Matrix3 &set(float e11, float e12, float e13, float e21, float e22, float e23, float e31, float e32, float e33)
    {
        m_e[0] = e11;
        m_e[1] = e12;
        m_e[2] = e13;
        m_e[3] = e21;
        m_e[4] = e22;
        m_e[5] = e23;
        m_e[6] = e31;
        m_e[7] = e32;
        m_e[8] = e33;
        return *this;
    }
    Matrix3 &setIdentity() { return set(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f); }
    Matrix3 &setZero() { return set(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f); }
    Matrix3 &setRotationX(float angle)
    {
        const float c = ::cosf(angle);
        const float s = ::sinf(angle);
        return set(1.0f, 0.0f, 0.0f, 0.0f, c, -s, 0.0f, s, c);
    }
    Matrix3 &setRotationY(float angle)
    {
        const float c = ::cosf(angle);
        const float s = ::sinf(angle);
        return set(c, 0.0f, s, 0.0f, 1.0f, 0.0f, -s, 0.0f, c);
    }
    Matrix3 &setRotationZ(float angle)
    {
        const float c = ::cosf(angle);
        const float s = ::sinf(angle);
        return set(c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f);
    }
    // The three vectors become rows 1 to 3.
    Matrix3 &setRotation(const Vector3 &row1, const Vector3 &row2, const Vector3 &row3);
    // The rotation about the axis, taken as given: a non-unit axis is only
    // logged (WARN) while GMath::CHECK_NORMALIZING is on.
    Matrix3 &setRotation(const Vector3 &axis, float angle);
    // The rotation of the quaternion, taken as given: a non-unit quaternion is
    // only logged (DEBUG) while GMath::CHECK_NORMALIZING is on.
    Matrix3 &setRotation(const Quaternion &q);
    // The quaternion of this rotation matrix.
    Quaternion getQuaternion() const;

    float getElement11() const { return m_e[0]; }
    float getElement12() const { return m_e[1]; }
    float getElement13() const { return m_e[2]; }
    float getElement21() const { return m_e[3]; }
    float getElement22() const { return m_e[4]; }
    float getElement23() const { return m_e[5]; }
    float getElement31() const { return m_e[6]; }
    float getElement32() const { return m_e[7]; }
    float getElement33() const { return m_e[8]; }
    float setElement11(float v) { return m_e[0] = v; }
    float setElement12(float v) { return m_e[1] = v; }
    float setElement13(float v) { return m_e[2] = v; }
    float setElement21(float v) { return m_e[3] = v; }
    float setElement22(float v) { return m_e[4] = v; }
    float setElement23(float v) { return m_e[5] = v; }
    float setElement31(float v) { return m_e[6] = v; }
    float setElement32(float v) { return m_e[7] = v; }
    float setElement33(float v) { return m_e[8] = v; }
    float operator[](int index) const
    {
        assert(index >= 0 && index < 9);
        return m_e[index];
    }
    Vector3 &getRow1(Vector3 &target) const;
    Vector3 &getRow2(Vector3 &target) const;
    Vector3 &getRow3(Vector3 &target) const;

    // this = this * other
    Matrix3 &operator*=(const Matrix3 &other)
    {
        const float *a = m_e;
        const float *b = other.m_e;
        float r[9];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r[i * 3 + j] = a[i * 3] * b[j] + a[i * 3 + 1] * b[3 + j] + a[i * 3 + 2] * b[6 + j];
        return set(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]);
    }

    // Rule of Sarrus.
    float getDeterminant() const
    {
        const float *e = m_e;
        return e[0] * e[4] * e[8] + e[1] * e[5] * e[6] + e[2] * e[3] * e[7] - e[2] * e[4] * e[6] - e[0] * e[5] * e[7]
            - e[1] * e[3] * e[8];
    }
    // Orthonormal rows and determinant 1, each within 0.01.
    bool isRotationMatrix() const;

    // "[+1.00 +0.00 +0.00] [+0.00 +1.00 +0.00] [+0.00 +0.00 +1.00]"
    QString toString() const;

private:
    float m_e[9];
};

static_assert(sizeof(Matrix3) == 36, "Matrix3 is nine floats");
static_assert(std::is_standard_layout_v<Matrix3> && std::is_trivially_copyable_v<Matrix3>,
    "Matrix3 arrays are stored as memory images");

} // namespace qel

#endif
#include "qel/inline/MathInline.h"
