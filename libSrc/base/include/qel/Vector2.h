/*
 * Value type for 2D float geometry. Constructors and set fill the two components. Each arithmetic
 * operation comes in two forms: the get…/binary operators build a new vector, while the in-place
 * methods and compound operators change this one and return it for chaining. Comparisons offer
 * either exact bit equality or a per-component tolerance. A zero divisor marks the result with the
 * INVALID pattern instead of producing infinities, and isValid tests for exactly that pattern.
 */
#ifndef QEL_VECTOR2_H
#define QEL_VECTOR2_H

// A single-precision 2D point or direction: two floats x, y, nothing else, so
// an array of them is an array of floats (stored as memory images).
//
// Marks: INVALID (both MAX_FLOAT; the result of a division by zero) and
// "not defined" (both MIN_FLOAT). == compares bit patterns (0 != -0), isEqual
// is tolerant. rotate(m) is m * v (Vector3::rotate is v^T * m).
// Indices and pointers handed in are the caller's duty.

#include "qel/BaseExport.h"
#include "qel/GMath.h"

#include <QString>

#include <cassert>
#include <cstring>
#include <type_traits>

namespace qel {

// Matrix2 and Vector3 appear only in declarations here, so incomplete types are enough.
class Matrix2;
class Vector3;

class BASE_EXPORT Vector2
{
public:
    static const Vector2 INVALID;
    static const Vector2 POINT_OF_ORIGIN;
    static const Vector2 UNIT_X_POSITIVE;
    static const Vector2 UNIT_Y_POSITIVE;
    static const Vector2 UNIT_X_NEGATIVE;
    static const Vector2 UNIT_Y_NEGATIVE;
    static constexpr float TOLERANCE = 1e-5f;

    // Zero-initialised and constexpr, so a default Vector2 is the origin even in constant
    // initialisation.
    constexpr Vector2() : m_v{0.0f, 0.0f} {}
    constexpr Vector2(float x, float y) : m_v{x, y} {}
    // Reads p[0] and p[1]; p must point to at least two floats.
    explicit Vector2(const float *p) : m_v{p[0], p[1]} {}
    explicit Vector2(const Vector2 *p) : m_v{p->m_v[0], p->m_v[1]} {}
    // Overwrites both components from a float array of at least two elements.
    Vector2 &operator=(const float *p) { return set(p[0], p[1]); }

    Vector2 &set(float x, float y)
    {
        m_v[0] = x;
        m_v[1] = y;
        return *this;
    }
    Vector2 &set(const Vector2 &other) { return set(other.m_v[0], other.m_v[1]); }

    float getX() const { return m_v[0]; }
    float getY() const { return m_v[1]; }
    Vector2 &setX(float x)
    {
        m_v[0] = x;
        return *this;
    }
    Vector2 &setY(float y)
    {
        m_v[1] = y;
        return *this;
    }
    // The assert is compiled out under NDEBUG, so release builds do no bounds check.
    float operator[](int index) const
    {
        assert(index >= 0 && index < 2);
        return m_v[index];
    }
    // Exposes the two-float storage directly, so a Vector2 can be handed to APIs taking a float
    // array and written through it.
    operator float *() { return m_v; }
    operator const float *() const { return m_v; }
    Vector2 &setZero() { return set(0.0f, 0.0f); }

    // --- arithmetic --------------------------------------------------------
    Vector2 getSum(const Vector2 &o) const { return Vector2(m_v[0] + o.m_v[0], m_v[1] + o.m_v[1]); }
    Vector2 operator+(const Vector2 &o) const { return getSum(o); }
    Vector2 getDifference(const Vector2 &o) const { return Vector2(m_v[0] - o.m_v[0], m_v[1] - o.m_v[1]); }
    Vector2 operator-(const Vector2 &o) const { return getDifference(o); }
    Vector2 getScaling(float f) const { return Vector2(m_v[0] * f, m_v[1] * f); }
    Vector2 operator*(float f) const { return getScaling(f); }
    // A divisor equal to 0 (or -0) gives INVALID.
    Vector2 getScalingInverse(float divisor) const
    {
        // -0.0f compares equal to 0.0f, so it also yields INVALID. A NaN divisor passes this test
        // and produces NaN components.
        if (divisor == 0.0f)
            return Vector2(GMath::MAX_FLOAT, GMath::MAX_FLOAT);
        // One reciprocal, then two multiplications. For example, (2, 4) / 2 computes r = 0.5 and
        // gives (1, 2). The result can differ in the last bit from dividing each component.
        const float r = 1.0f / divisor;
        return Vector2(m_v[0] * r, m_v[1] * r);
    }
    Vector2 operator/(float divisor) const { return getScalingInverse(divisor); }
    float getScalarProduct(const Vector2 &o) const { return m_v[0] * o.m_v[0] + m_v[1] * o.m_v[1]; }
    float operator*(const Vector2 &o) const { return getScalarProduct(o); }
    // (0, 0, x * o.y - y * o.x)
    Vector3 getCrossProduct(const Vector2 &o) const;
    Vector3 operator%(const Vector2 &o) const;
    float getLength() const { return ::sqrtf(m_v[0] * m_v[0] + m_v[1] * m_v[1]); }
    float operator~() const { return getLength(); }
    // Unchanged when the length is not above EPSILON.
    Vector2 &normalize()
    {
        const float length = getLength();
        // For example, (3, 4) has length 5 and becomes (0.6, 0.8). A zero vector stays zero
        // instead of becoming NaN.
        if (length > GMath::EPSILON)
            scale(1.0f / length);
        return *this;
    }
    // Normalises in place; it is not a logical negation.
    Vector2 &operator!() { return normalize(); }
    // No guard: a zero vector gets not-a-number components.
    Vector2 &setLength(float length) { return scale(length / getLength()); }
    Vector2 &add(const Vector2 &o)
    {
        m_v[0] += o.m_v[0];
        m_v[1] += o.m_v[1];
        return *this;
    }
    Vector2 &operator+=(const Vector2 &o) { return add(o); }
    Vector2 &subtract(const Vector2 &o)
    {
        m_v[0] -= o.m_v[0];
        m_v[1] -= o.m_v[1];
        return *this;
    }
    Vector2 &operator-=(const Vector2 &o) { return subtract(o); }
    Vector2 &addX(float dx)
    {
        m_v[0] += dx;
        return *this;
    }
    Vector2 &addY(float dy)
    {
        m_v[1] += dy;
        return *this;
    }
    Vector2 &scale(float f)
    {
        m_v[0] *= f;
        m_v[1] *= f;
        return *this;
    }
    Vector2 &operator*=(float f) { return scale(f); }
    // The in-place counterpart of getScalingInverse: a zero divisor overwrites this vector with
    // the INVALID pattern.
    Vector2 &scaleInverse(float divisor)
    {
        if (divisor == 0.0f)
            return set(GMath::MAX_FLOAT, GMath::MAX_FLOAT);
        return scale(1.0f / divisor);
    }
    Vector2 &operator/=(float divisor) { return scaleInverse(divisor); }
    // Angle between unit vectors (radians); logs non-unit inputs while
    // GMath::CHECK_NORMALIZING is on, never normalises them.
    float getAngle(const Vector2 &o) const;

    // v = m * v
    Vector2 &rotate(const Matrix2 &m);
    Vector2 &operator*=(const Matrix2 &m);

    // --- comparisons -------------------------------------------------------
    bool operator==(const Vector2 &o) const { return compareMemory(o) == 0; }
    bool operator!=(const Vector2 &o) const { return compareMemory(o) != 0; }
    bool isEqual(const Vector2 &o) const { return compareWithTolerance(o, GMath::EPSILON); }
    bool isNearly(const Vector2 &o, float tolerance) const { return compareWithTolerance(o, tolerance); }
    // Strictly closer than the distance.
    bool isInTheNearOf(const Vector2 &o, float distance) const { return getDifference(o).getLength() < distance; }
    // True when o exceeds this by more than the tolerance in x or in y. With this = (0, 5), o =
    // (1, 0) and tolerance 0.1, x alone decides: 1 - 0 > 0.1.
    bool isSmaller_within_RBTree(const Vector2 &o, float tolerance) const
    {
        return o.m_v[0] - m_v[0] > tolerance || o.m_v[1] - m_v[1] > tolerance;
    }
    // Accepts lengths within the GMath window around 1, not only exactly 1.
    bool isNormalized() const
    {
        const float length = getLength();
        return GMath::MIN_ONE_ALLOWED <= length && length <= GMath::MAX_ONE_ALLOWED;
    }
    // Compares bits, so only the exact INVALID pattern counts. A vector with just one MAX_FLOAT
    // component is still valid.
    bool isValid() const
    {
        return !(detail::sameBits(m_v[0], GMath::MAX_FLOAT) && detail::sameBits(m_v[1], GMath::MAX_FLOAT));
    }
    Vector2 &setNotDefined() { return set(GMath::MIN_FLOAT, GMath::MIN_FLOAT); }
    // Uses float ==, so both components must equal MIN_FLOAT.
    bool isNotDefined() const { return m_v[0] == GMath::MIN_FLOAT && m_v[1] == GMath::MIN_FLOAT; }
    bool isDefined() const { return !isNotDefined(); }

    // "[1.500000, -2.000000]" or "Vector2-INVALID".
    QString toString() const;

private:
    // Byte comparison of both floats: 0.0f and -0.0f differ, and two NaNs with identical bits
    // compare equal.
    int compareMemory(const Vector2 &o) const { return std::memcmp(m_v, o.m_v, sizeof(m_v)); }
    // Tests each axis on its own, not the distance between the points.
    bool compareWithTolerance(const Vector2 &o, float tolerance) const
    {
        return GMath::isNearly(m_v[0], o.m_v[0], tolerance) && GMath::isNearly(m_v[1], o.m_v[1], tolerance);
    }

    // The only data member; the static_asserts below depend on that.
    float m_v[2];
};

// Fails the build if padding or extra members ever break the two-float memory image.
static_assert(sizeof(Vector2) == 8, "Vector2 is two floats");
static_assert(std::is_standard_layout_v<Vector2> && std::is_trivially_copyable_v<Vector2>,
    "Vector2 arrays are stored as memory images");

} // namespace qel

#endif
#include "qel/inline/MathInline.h"
