#ifndef QEL_VECTOR4_H
#define QEL_VECTOR4_H

// A single-precision homogeneous vector: four floats x, y, z, w, nothing else
// (stored as memory images). INVALID has all components MAX_FLOAT.
// multiply(m) is m * v, multiply_left(m) is v^T * m; every old component is
// read before one is written, so v may take part in its own product.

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

class BASE_EXPORT Vector4
{
public:
    static const Vector4 INVALID;

    constexpr Vector4() : m_v{0.0f, 0.0f, 0.0f, 0.0f} {}
    constexpr Vector4(float x, float y, float z, float w) : m_v{x, y, z, w} {}
    Vector4(const Vector2 &v, float z, float w);
    Vector4(const Vector3 &v, float w);

    Vector4 &set(float x, float y, float z, float w)
    {
        m_v[0] = x;
        m_v[1] = y;
        m_v[2] = z;
        m_v[3] = w;
        return *this;
    }

    float getX() const { return m_v[0]; }
    float getY() const { return m_v[1]; }
    float getZ() const { return m_v[2]; }
    float getW() const { return m_v[3]; }
    float operator[](int index) const
    {
        assert(index >= 0 && index < 4);
        return m_v[index];
    }
    float *getTuple() { return m_v; }
    const float *getTuple() const { return m_v; }

    // x, y, z divided by w, w = 1; w = 0 gives non-finite components.
    Vector4 &computeNDC()
    {
        const float r = 1.0f / m_v[3];
        return set(m_v[0] * r, m_v[1] * r, m_v[2] * r, 1.0f);
    }

    Vector4 &multiply(const Matrix4 &m);
    // Computed in double precision, stored as floats.
    Vector4 &multiply(const Matrix4d &m);
    Vector4 &multiply_left(const Matrix4 &m);

    int compareMemory(const Vector4 &o) const { return std::memcmp(m_v, o.m_v, sizeof(m_v)); }
    bool isValid() const
    {
        return !(detail::sameBits(m_v[0], GMath::MAX_FLOAT) && detail::sameBits(m_v[1], GMath::MAX_FLOAT)
            && detail::sameBits(m_v[2], GMath::MAX_FLOAT) && detail::sameBits(m_v[3], GMath::MAX_FLOAT));
    }

    // "[%+.3f, %+.3f, %+.3f, %+.3f]" or "Vector4-INVALID".
    QString toString() const;

private:
    float m_v[4];
};

static_assert(sizeof(Vector4) == 16, "Vector4 is four floats");
static_assert(std::is_standard_layout_v<Vector4> && std::is_trivially_copyable_v<Vector4>,
    "Vector4 arrays are stored as memory images");

} // namespace qel

#endif
#include "qel/inline/MathInline.h"
