#ifndef QEL_VECTOR4D_H
#define QEL_VECTOR4D_H

// A double-precision homogeneous vector: four doubles x, y, z, w, nothing
// else. INVALID has all components MAX_FLOAT widened to double.
// multiply(m) is m * v, multiply_left(m) is v^T * m, both in double
// precision; every old component is read before one is written.

#include "qel/BaseExport.h"
#include "qel/GMath.h"

#include <QString>

#include <cassert>
#include <cstring>
#include <type_traits>

namespace qel {

class Matrix4;
class Matrix4d;
class Vector2;
class Vector3;

class BASE_EXPORT Vector4d
{
public:
    static const Vector4d INVALID;

    constexpr Vector4d() : m_v{0.0, 0.0, 0.0, 0.0} {}
    constexpr Vector4d(double x, double y, double z, double w) : m_v{x, y, z, w} {}
    Vector4d(const Vector2 &v, double z, double w);
    Vector4d(const Vector3 &v, double w);

    Vector4d &set(double x, double y, double z, double w)
    {
        m_v[0] = x;
        m_v[1] = y;
        m_v[2] = z;
        m_v[3] = w;
        return *this;
    }

    double getX() const { return m_v[0]; }
    double getY() const { return m_v[1]; }
    double getZ() const { return m_v[2]; }
    double getW() const { return m_v[3]; }
    double operator[](int index) const
    {
        assert(index >= 0 && index < 4);
        return m_v[index];
    }
    double *getTuple() { return m_v; }
    const double *getTuple() const { return m_v; }

    // x, y, z divided by w, w = 1; w = 0 gives non-finite components.
    Vector4d &computeNDC()
    {
        const double r = 1.0 / m_v[3];
        return set(m_v[0] * r, m_v[1] * r, m_v[2] * r, 1.0);
    }

    Vector4d &multiply(const Matrix4 &m);
    Vector4d &multiply(const Matrix4d &m);
    Vector4d &multiply_left(const Matrix4 &m);

    int compareMemory(const Vector4d &o) const { return std::memcmp(m_v, o.m_v, sizeof(m_v)); }
    bool isValid() const
    {
        const double mark = static_cast<double>(GMath::MAX_FLOAT);
        return !(detail::sameBits(m_v[0], mark) && detail::sameBits(m_v[1], mark) && detail::sameBits(m_v[2], mark)
            && detail::sameBits(m_v[3], mark));
    }

    // "[%+.3f, %+.3f, %+.3f, %+.3f]" or "Vector4d-INVALID".
    QString toString() const;

private:
    double m_v[4];
};

static_assert(sizeof(Vector4d) == 32, "Vector4d is four doubles");
static_assert(std::is_standard_layout_v<Vector4d> && std::is_trivially_copyable_v<Vector4d>,
    "Vector4d arrays are stored as memory images");

} // namespace qel

#endif
#include "qel/inline/MathInline.h"
