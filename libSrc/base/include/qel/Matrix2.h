#ifndef QEL_MATRIX2_H
#define QEL_MATRIX2_H

// A single-precision 2x2 matrix: four floats in row order (e11, e12, e21,
// e22), nothing else (stored as memory images). Acts on column vectors
// (Vector2::rotate is m * v).

#include "qel/BaseExport.h"
#include "qel/GMath.h"

#include <QString>

#include <cassert>
#include <type_traits>

namespace qel {

class BASE_EXPORT Matrix2
{
public:
    // The identity.
    constexpr Matrix2() : m_e{1.0f, 0.0f, 0.0f, 1.0f} {}
    // The rotation by the angle (radians).
    explicit Matrix2(float angle) : m_e{} { setRotation(angle); }
    constexpr Matrix2(float e11, float e12, float e21, float e22) : m_e{e11, e12, e21, e22} {}

    Matrix2 &set(float e11, float e12, float e21, float e22)
    {
        m_e[0] = e11;
        m_e[1] = e12;
        m_e[2] = e21;
        m_e[3] = e22;
        return *this;
    }
    Matrix2 &setIdentity() { return set(1.0f, 0.0f, 0.0f, 1.0f); }
    Matrix2 &setZero() { return set(0.0f, 0.0f, 0.0f, 0.0f); }
    // [[cos, -sin], [sin, cos]]
    Matrix2 &setRotation(float angle)
    {
        const float c = ::cosf(angle);
        const float s = ::sinf(angle);
        return set(c, -s, s, c);
    }

    float getElement11() const { return m_e[0]; }
    float getElement12() const { return m_e[1]; }
    float getElement21() const { return m_e[2]; }
    float getElement22() const { return m_e[3]; }
    float setElement11(float v) { return m_e[0] = v; }
    float setElement12(float v) { return m_e[1] = v; }
    float setElement21(float v) { return m_e[2] = v; }
    float setElement22(float v) { return m_e[3] = v; }
    float operator[](int index) const
    {
        assert(index >= 0 && index < 4);
        return m_e[index];
    }

    float getDeterminant() const { return m_e[0] * m_e[3] - m_e[2] * m_e[1]; }

    // "[+1.00 +0.00] [+0.00 +1.00]"
    QString toString() const;

private:
    float m_e[4];
};

static_assert(sizeof(Matrix2) == 16, "Matrix2 is four floats");
static_assert(std::is_standard_layout_v<Matrix2> && std::is_trivially_copyable_v<Matrix2>,
    "Matrix2 arrays are stored as memory images");

} // namespace qel

#endif
#include "qel/inline/MathInline.h"
