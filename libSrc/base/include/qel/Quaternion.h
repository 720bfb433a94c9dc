#ifndef QEL_QUATERNION_H
#define QEL_QUATERNION_H

// A single-precision rotation quaternion: four floats w, x, y, z in that
// memory order (w the scalar part), nothing else. INVALID has all components
// MAX_FLOAT. The axis of set(axis, angle) is used as given: a longer axis gives
// a longer quaternion (only logged); normalize of the zero quaternion gives
// non-finite components. Matrix3::getQuaternion and Matrix3::setRotation(q)
// convert to and from rotation matrices.

#include "qel/BaseExport.h"
#include "qel/GMath.h"

#include <QString>

#include <cassert>
#include <cstring>
#include <type_traits>

namespace qel {

class Vector3;

class BASE_EXPORT Quaternion
{
public:
    static const Quaternion INVALID;

    // The identity (1, 0, 0, 0).
    constexpr Quaternion() : m_q{1.0f, 0.0f, 0.0f, 0.0f} {}
    constexpr Quaternion(float w, float x, float y, float z) : m_q{w, x, y, z} {}
    Quaternion(const Vector3 &axis, float angle) : m_q{0.0f, 0.0f, 0.0f, 0.0f} { set(axis, angle); }

    Quaternion &setIdentity() { return set(1.0f, 0.0f, 0.0f, 0.0f); }
    Quaternion &set(float w, float x, float y, float z)
    {
        m_q[0] = w;
        m_q[1] = x;
        m_q[2] = y;
        m_q[3] = z;
        return *this;
    }
    // The rotation by the angle (radians) about the axis. A zero axis logs an
    // ERROR and gives the identity; a non-unit axis is logged (WARN) while
    // GMath::CHECK_NORMALIZING is on.
    Quaternion &set(const Vector3 &axis, float angle);

    float getW() const { return m_q[0]; }
    float getX() const { return m_q[1]; }
    float getY() const { return m_q[2]; }
    float getZ() const { return m_q[3]; }
    Quaternion &setW(float v)
    {
        m_q[0] = v;
        return *this;
    }
    Quaternion &setX(float v)
    {
        m_q[1] = v;
        return *this;
    }
    Quaternion &setY(float v)
    {
        m_q[2] = v;
        return *this;
    }
    Quaternion &setZ(float v)
    {
        m_q[3] = v;
        return *this;
    }
    // 0 = w, 1 = x, 2 = y, 3 = z.
    float operator[](int index) const
    {
        assert(index >= 0 && index < 4);
        return m_q[index];
    }
    float *getTuple() { return m_q; }
    const float *getTuple() const { return m_q; }

    float getLength() const { return ::sqrtf(m_q[0] * m_q[0] + m_q[1] * m_q[1] + m_q[2] * m_q[2] + m_q[3] * m_q[3]); }
    float operator~() const { return getLength(); }
    float getScalarProduct(const Quaternion &o) const
    {
        return m_q[0] * o.m_q[0] + m_q[1] * o.m_q[1] + m_q[2] * o.m_q[2] + m_q[3] * o.m_q[3];
    }
    float operator*(const Quaternion &o) const { return getScalarProduct(o); }
    Quaternion &normalize()
    {
        const float r = 1.0f / getLength();
        return set(m_q[0] * r, m_q[1] * r, m_q[2] * r, m_q[3] * r);
    }
    Quaternion &operator!() { return normalize(); }
    bool isNormalized() const
    {
        const float length = getLength();
        return GMath::MIN_ONE_ALLOWED <= length && length <= GMath::MAX_ONE_ALLOWED;
    }
    bool isValid() const
    {
        return !(detail::sameBits(m_q[0], GMath::MAX_FLOAT) && detail::sameBits(m_q[1], GMath::MAX_FLOAT)
            && detail::sameBits(m_q[2], GMath::MAX_FLOAT) && detail::sameBits(m_q[3], GMath::MAX_FLOAT));
    }
    int compareMemory(const Quaternion &o) const { return std::memcmp(m_q, o.m_q, sizeof(m_q)); }

    // result = p * q (Hamilton product); result may be p or q.
    static Quaternion &multiplication(Quaternion &result, const Quaternion &p, const Quaternion &q)
    {
        const float pw = p.m_q[0], px = p.m_q[1], py = p.m_q[2], pz = p.m_q[3];
        const float qw = q.m_q[0], qx = q.m_q[1], qy = q.m_q[2], qz = q.m_q[3];
        return result.set(pw * qw - px * qx - py * qy - pz * qz, pw * qx + px * qw + py * qz - pz * qy,
            pw * qy - px * qz + py * qw + pz * qx, pw * qz + px * qy - py * qx + pz * qw);
    }
    // result = this * q
    Quaternion &multiplyBy(Quaternion &result, const Quaternion &q) const { return multiplication(result, *this, q); }
    // this = this * q
    Quaternion &multiplyBy(const Quaternion &q) { return multiplication(*this, *this, q); }
    // this = q * this
    Quaternion &multiplyInverseBy(const Quaternion &q) { return multiplication(*this, q, *this); }

    // "[%+.3f, %+.3f, %+.3f, %+.3f]" with w, x, y, z, or "Quaternion-INVALID".
    QString toString() const;

private:
    float m_q[4];
};

static_assert(sizeof(Quaternion) == 16, "Quaternion is four floats");
static_assert(std::is_standard_layout_v<Quaternion> && std::is_trivially_copyable_v<Quaternion>,
    "Quaternion is a plain value");

} // namespace qel

#endif
