/*
 * Value type for 3D float geometry. Like Vector2, each operation has a form returning a new vector
 * and an in-place form returning this vector for chaining. It adds negation, the cross and scalar
 * triple products, midpoint and linear interpolation, and mutable component access. Every in-place
 * arithmetic method goes through set, which receives all three new components before writing any.
 * A zero divisor marks the result with the INVALID pattern, which isValid detects by its exact
 * bits.
 */
#ifndef QEL_VECTOR3_H
#define QEL_VECTOR3_H

// A single-precision 3D point or direction: three floats x, y, z, nothing
// else, so an array of them is an array of floats (stored as memory images).
//
// INVALID (all MAX_FLOAT) is the result of a division by zero. == compares
// bit patterns (0 != -0), isEqual is tolerant. Kept on purpose:
// rotate(m) is v^T * m (the row vector times the matrix), unlike
// Vector2::rotate; setLength of a zero vector gives not-a-number components.
// Indices and pointers handed in are the caller's duty.

#include "qel/BaseExport.h"
#include "qel/GMath.h"

#include <QString>

#include <cassert>
#include <cstring>
#include <type_traits>

namespace qel {

// Vector4 and Vector2 are needed only for the converting constructors declared below.
class Matrix3;
class Vector2;
class Vector4;

class BASE_EXPORT Vector3
{
public:
    static const Vector3 INVALID;
    static const Vector3 POINT_OF_ORIGIN;
    static const Vector3 UNIT_X_POSITIVE;
    static const Vector3 UNIT_Y_POSITIVE;
    static const Vector3 UNIT_Z_POSITIVE;
    static const Vector3 UNIT_X_NEGATIVE;
    static const Vector3 UNIT_Y_NEGATIVE;
    static const Vector3 UNIT_Z_NEGATIVE;
    static constexpr float TOLERANCE = 1e-5f;

    constexpr Vector3() : m_v{0.0f, 0.0f, 0.0f} {}
    constexpr Vector3(float x, float y, float z) : m_v{x, y, z} {}
    // Reads p[0] to p[2]; p must point to at least three floats.
    explicit Vector3(const float *p) : m_v{p[0], p[1], p[2]} {}
    explicit Vector3(const Vector4 &v);
    Vector3(const Vector2 &v, float z);
    Vector3 &operator=(const float *p) { return set(p[0], p[1], p[2]); }

    Vector3 &set(float x, float y, float z)
    {
        m_v[0] = x;
        m_v[1] = y;
        m_v[2] = z;
        return *this;
    }
    Vector3 &set(const Vector3 &o) { return set(o.m_v[0], o.m_v[1], o.m_v[2]); }

    float getX() const { return m_v[0]; }
    float getY() const { return m_v[1]; }
    float getZ() const { return m_v[2]; }
    Vector3 &setX(float x)
    {
        m_v[0] = x;
        return *this;
    }
    Vector3 &setY(float y)
    {
        m_v[1] = y;
        return *this;
    }
    Vector3 &setZ(float z)
    {
        m_v[2] = z;
        return *this;
    }
    // Writable references to single components; unlike setX, they return the float rather than the
    // vector.
    float &x() { return m_v[0]; }
    float &y() { return m_v[1]; }
    float &z() { return m_v[2]; }
    float operator[](int index) const
    {
        assert(index >= 0 && index < 3);
        return m_v[index];
    }
    // The non-const overload returns a reference, so v[i] can be assigned. The bounds check is an
    // assert only.
    float &operator[](int index)
    {
        assert(index >= 0 && index < 3);
        return m_v[index];
    }
    operator float *() { return m_v; }
    operator const float *() const { return m_v; }
    Vector3 &setZero() { return set(0.0f, 0.0f, 0.0f); }

    // --- arithmetic --------------------------------------------------------
    Vector3 getSum(const Vector3 &o) const { return Vector3(m_v[0] + o.m_v[0], m_v[1] + o.m_v[1], m_v[2] + o.m_v[2]); }
    Vector3 operator+(const Vector3 &o) const { return getSum(o); }
    Vector3 getDifference(const Vector3 &o) const
    {
        return Vector3(m_v[0] - o.m_v[0], m_v[1] - o.m_v[1], m_v[2] - o.m_v[2]);
    }
    Vector3 operator-(const Vector3 &o) const { return getDifference(o); }
    Vector3 getAdditiveInverse() const { return Vector3(-m_v[0], -m_v[1], -m_v[2]); }
    Vector3 operator-() const { return getAdditiveInverse(); }
    // Negates in place, whereas getAdditiveInverse and unary minus return a negated copy.
    Vector3 &flip() { return set(-m_v[0], -m_v[1], -m_v[2]); }
    // Prefix -- negates all three components instead of decrementing them.
    Vector3 &operator--() { return flip(); }
    Vector3 getScaling(float f) const { return Vector3(m_v[0] * f, m_v[1] * f, m_v[2] * f); }
    Vector3 operator*(float f) const { return getScaling(f); }
    // A divisor equal to 0 (or -0) gives INVALID.
    Vector3 getScalingInverse(float divisor) const
    {
        // Both 0.0f and -0.0f take this branch. A NaN divisor does not and yields NaN components.
        if (divisor == 0.0f)
            return Vector3(GMath::MAX_FLOAT, GMath::MAX_FLOAT, GMath::MAX_FLOAT);
        // Scales by the reciprocal. For example, (2, 4, 6) / 2 gives (1, 2, 3).
        return getScaling(1.0f / divisor);
    }
    Vector3 operator/(float divisor) const { return getScalingInverse(divisor); }
    float getScalarProduct(const Vector3 &o) const
    {
        return m_v[0] * o.m_v[0] + m_v[1] * o.m_v[1] + m_v[2] * o.m_v[2];
    }
    float operator*(const Vector3 &o) const { return getScalarProduct(o); }
    // Right-handed cross product. For example, (1, 0, 0) x (0, 1, 0) = (0*0 - 0*1, 0*0 - 1*0, 1*1
    // - 0*0) = (0, 0, 1).
    Vector3 getCrossProduct(const Vector3 &o) const
    {
        return Vector3(m_v[1] * o.m_v[2] - m_v[2] * o.m_v[1], m_v[2] * o.m_v[0] - m_v[0] * o.m_v[2],
            m_v[0] * o.m_v[1] - m_v[1] * o.m_v[0]);
    }
    Vector3 operator%(const Vector3 &o) const { return getCrossProduct(o); }
    // The product is computed into a temporary before set writes it, so components of this vector
    // are not overwritten while still being read. This also holds when o is this vector.
    Vector3 &cross(const Vector3 &o) { return set(getCrossProduct(o)); }
    Vector3 &operator%=(const Vector3 &o) { return cross(o); }
    // this . (b x c)
    float getScalarTripleProduct(const Vector3 &b, const Vector3 &c) const
    {
        // Signed volume of the parallelepiped spanned by this, b and c. For example, (1, 0, 0)
        // with b = (0, 1, 0) and c = (0, 0, 1) gives b x c = (1, 0, 0) and a result of 1.
        return getScalarProduct(b.getCrossProduct(c));
    }
    float getLength() const { return ::sqrtf(m_v[0] * m_v[0] + m_v[1] * m_v[1] + m_v[2] * m_v[2]); }
    float operator~() const { return getLength(); }
    // Unchanged when the length is not above EPSILON.
    Vector3 &normalize()
    {
        // For example, (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). Vectors not longer than
        // EPSILON stay unchanged, including the zero vector.
        const float length = getLength();
        if (length > GMath::EPSILON)
            scale(1.0f / length);
        return *this;
    }
    Vector3 &operator!() { return normalize(); }
    // Normalises a copy, leaving this vector untouched.
    Vector3 getNormal() const { return Vector3(*this).normalize(); }
    // No guard: a zero vector gets not-a-number components.
    Vector3 &setLength(float length) { return scale(length / getLength()); }
    // All three sums are evaluated before set writes, so v.add(v) doubles v correctly.
    Vector3 &add(const Vector3 &o) { return set(m_v[0] + o.m_v[0], m_v[1] + o.m_v[1], m_v[2] + o.m_v[2]); }
    Vector3 &operator+=(const Vector3 &o) { return add(o); }
    Vector3 &subtract(const Vector3 &o) { return set(m_v[0] - o.m_v[0], m_v[1] - o.m_v[1], m_v[2] - o.m_v[2]); }
    Vector3 &operator-=(const Vector3 &o) { return subtract(o); }
    Vector3 &scale(float f) { return set(m_v[0] * f, m_v[1] * f, m_v[2] * f); }
    Vector3 &operator*=(float f) { return scale(f); }
    Vector3 &scaleInverse(float divisor)
    {
        if (divisor == 0.0f)
            return set(GMath::MAX_FLOAT, GMath::MAX_FLOAT, GMath::MAX_FLOAT);
        return scale(1.0f / divisor);
    }
    Vector3 &operator/=(float divisor) { return scaleInverse(divisor); }
    // The midpoint. For example, (0, 0, 0) and (2, 4, 6) give (1, 2, 3).
    Vector3 average(const Vector3 &o) const
    {
        return Vector3((m_v[0] + o.m_v[0]) * 0.5f, (m_v[1] + o.m_v[1]) * 0.5f, (m_v[2] + o.m_v[2]) * 0.5f);
    }
    // (1 - t) * a + t * b per component.
    static Vector3 interpolateLinear(float t, const Vector3 &a, const Vector3 &b)
    {
        // t = 0 gives a, t = 1 gives b, and t = 0.5 the midpoint. Values of t outside 0..1 are not
        // clamped, so they extrapolate along the line.
        return Vector3(GMath::interpolateLinear(t, a.m_v[0], b.m_v[0]), GMath::interpolateLinear(t, a.m_v[1], b.m_v[1]),
            GMath::interpolateLinear(t, a.m_v[2], b.m_v[2]));
    }
    // Angle between unit vectors (radians); logs non-unit inputs while
    // GMath::CHECK_NORMALIZING is on, never normalises them.
    float getAngle(const Vector3 &o) const;

    // v = v^T * m
    Vector3 &rotate(const Matrix3 &m);
    Vector3 &operator*=(const Matrix3 &m);

    // --- comparisons -------------------------------------------------------
    bool operator==(const Vector3 &o) const { return compareMemory(o) == 0; }
    bool operator!=(const Vector3 &o) const { return compareMemory(o) != 0; }
    bool isEqual(const Vector3 &o) const { return compareWithTolerance(o, GMath::EPSILON); }
    bool isNearly(const Vector3 &o, float tolerance) const { return compareWithTolerance(o, tolerance); }
    // True when o exceeds this by more than the tolerance on any one axis. The first axis found
    // decides, and the others are not compared.
    bool isSmaller_within_RBTree(const Vector3 &o, float tolerance) const
    {
        return o.m_v[0] - m_v[0] > tolerance || o.m_v[1] - m_v[1] > tolerance || o.m_v[2] - m_v[2] > tolerance;
    }
    // Accepts lengths within the GMath window around 1, not only exactly 1.
    bool isNormalized() const
    {
        const float length = getLength();
        return GMath::MIN_ONE_ALLOWED <= length && length <= GMath::MAX_ONE_ALLOWED;
    }
    // Uses float ==, so -0.0f counts as zero here, although operator== would tell it apart from
    // +0.0f.
    bool isZero() const { return m_v[0] == 0.0f && m_v[1] == 0.0f && m_v[2] == 0.0f; }
    // Only the exact all-MAX_FLOAT bit pattern is invalid. Two MAX_FLOAT components and one other
    // value still count as valid.
    bool isValid() const
    {
        return !(detail::sameBits(m_v[0], GMath::MAX_FLOAT) && detail::sameBits(m_v[1], GMath::MAX_FLOAT)
            && detail::sameBits(m_v[2], GMath::MAX_FLOAT));
    }

    // "[+1.000, -2.000, +0.500]", with the flag "%.30lf" per component, or
    // "Vector3-INVALID".
    QString toString(bool flag = false) const;

private:
    // Byte comparison of all three floats: 0.0f and -0.0f differ, and two NaNs with identical bits
    // compare equal.
    int compareMemory(const Vector3 &o) const { return std::memcmp(m_v, o.m_v, sizeof(m_v)); }
    // Tests each axis on its own against the tolerance, not the Euclidean distance.
    bool compareWithTolerance(const Vector3 &o, float tolerance) const
    {
        return GMath::isNearly(m_v[0], o.m_v[0], tolerance) && GMath::isNearly(m_v[1], o.m_v[1], tolerance)
            && GMath::isNearly(m_v[2], o.m_v[2], tolerance);
    }

    // The only data member; the static_asserts below depend on that.
    float m_v[3];
};

// Fails the build if padding or extra members ever break the three-float memory image.
static_assert(sizeof(Vector3) == 12, "Vector3 is three floats");
static_assert(std::is_standard_layout_v<Vector3> && std::is_trivially_copyable_v<Vector3>,
    "Vector3 arrays are stored as memory images");

} // namespace qel

#endif
#include "qel/inline/MathInline.h"
