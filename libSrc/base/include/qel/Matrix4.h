#ifndef QEL_MATRIX4_H
#define QEL_MATRIX4_H

// A single-precision 4x4 matrix: 16 floats.
// Storage is row order (element ij at (i - 1) * 4 + (j - 1)), nothing else, so
// the elements are a plain array. Vectors are columns. multiply(other) and
// operator*= make this = this * other, the argument being the right-hand factor
// (all elements are read before one is written, so m.multiply(m) works);
// translate(v) makes this = this * T(v). Kept on purpose: a matrix inverts only
// when |det| > GMath::EPSILON, so a matrix of small scale inverts to ZERO.

#include "qel/BaseExport.h"
#include "qel/GMath.h"

#include <QString>

#include <cassert>
#include <cstring>
#include <type_traits>

namespace qel {

class Matrix3;
class Vector3;

class BASE_EXPORT Matrix4
{
public:
    static const Matrix4 IDENTITY;
    static const Matrix4 ZERO;

    // The identity.
    constexpr Matrix4() : m_e{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f} {}
    // True: the identity; false: all zeros.
    explicit Matrix4(bool identity) : m_e{}
    {
        if (identity)
            setIdentity();
    }
    constexpr Matrix4(float e11, float e12, float e13, float e14, float e21, float e22, float e23, float e24, float e31, float e32, float e33, float e34, float e41, float e42, float e43, float e44)
        : m_e{e11, e12, e13, e14, e21, e22, e23, e24, e31, e32, e33, e34, e41, e42, e43, e44}
    {
    }
    // Flag false: the 16 values in row order; true: in column order
    // (element ij = values[(j - 1) * 4 + (i - 1)]). The pointer must be valid.
    Matrix4(const float *values, bool transposed) : m_e{}
    {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                m_e[i * 4 + j] = transposed ? values[j * 4 + i] : values[i * 4 + j];
    }

    Matrix4 &set(float e11, float e12, float e13, float e14, float e21, float e22, float e23, float e24, float e31, float e32, float e33, float e34, float e41, float e42, float e43, float e44)
    {
        const float v[16] = {e11, e12, e13, e14, e21, e22, e23, e24, e31, e32, e33, e34, e41, e42, e43, e44};
        std::memcpy(m_e, v, sizeof(m_e));
        return *this;
    }
    Matrix4 &setIdentity()
    {
        const float v[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
        std::memcpy(m_e, v, sizeof(m_e));
        return *this;
    }
    Matrix4 &setZero()
    {
        const float v[16] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        std::memcpy(m_e, v, sizeof(m_e));
        return *this;
    }

    float setElement11(float v) { return m_e[0] = v; }
    float setElement12(float v) { return m_e[1] = v; }
    float setElement13(float v) { return m_e[2] = v; }
    float setElement14(float v) { return m_e[3] = v; }
    float setElement21(float v) { return m_e[4] = v; }
    float setElement22(float v) { return m_e[5] = v; }
    float setElement23(float v) { return m_e[6] = v; }
    float setElement24(float v) { return m_e[7] = v; }
    float setElement31(float v) { return m_e[8] = v; }
    float setElement32(float v) { return m_e[9] = v; }
    float setElement33(float v) { return m_e[10] = v; }
    float setElement34(float v) { return m_e[11] = v; }
    float setElement41(float v) { return m_e[12] = v; }
    float setElement42(float v) { return m_e[13] = v; }
    float setElement43(float v) { return m_e[14] = v; }
    float setElement44(float v) { return m_e[15] = v; }
    float operator[](int index) const
    {
        assert(index >= 0 && index < 16);
        return m_e[index];
    }
    float *getElements() { return m_e; }
    const float *getElements() const { return m_e; }
    // The upper-left 3x3 block.
    Matrix3 getRotation() const;
    // Equal bit patterns of all 16 elements.
    bool operator==(const Matrix4 &o) const { return std::memcmp(m_e, o.m_e, sizeof(m_e)) == 0; }
    bool operator!=(const Matrix4 &o) const { return !operator==(o); }

    // The rotation setters write only the upper-left 3x3 block.
    Matrix4 &setRotationX(float angle);
    Matrix4 &setRotationY(float angle);
    Matrix4 &setRotationZ(float angle);
    // The nine values in row order into the upper-left block.
    Matrix4 &setRotation(float r11, float r12, float r13, float r21, float r22, float r23, float r31, float r32, float r33)
    {
        const float v[9] = {r11, r12, r13, r21, r22, r23, r31, r32, r33};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m_e[i * 4 + j] = v[i * 3 + j];
        return *this;
    }
    // Upper-left block the identity, e41, e42, e43 zero; the fourth column stays.
    Matrix4 &setIdentityRotation();
    // e11, e22 and e33 times the factor.
    Matrix4 &scale(float factor)
    {
        m_e[0] *= factor;
        m_e[5] *= factor;
        m_e[10] *= factor;
        return *this;
    }
    Matrix4 &translate(const Vector3 &v);
    Matrix4 &operator+=(const Vector3 &v);
    Matrix4 &multiply(const Matrix4 &other);
    Matrix4 &operator*=(const Matrix4 &other) { return multiply(other); }
    void transpose();
    // The 16 elements in column order into the caller's array, which is returned.
    float *getTransposed(float *target) const;
    // The inverse, or ZERO when |det| is not above GMath::EPSILON.
    Matrix4 getInverse() const;
    Matrix4 &invert() { return *this = getInverse(); }
    // The viewing transformation R * T(-eye); the former content plays no part.
    // Zero directions stay undivided.
    Matrix4 &lookAt(const Vector3 &eye, const Vector3 &target, const Vector3 &up);

    // Flag true: each row "\n\t[$ $ $ $]" with " %.30lf" per element; flag false:
    // each row "[$,$,$,$]" with six decimals, the rows concatenated.
    QString toString(bool flag) const;
    // Six DEBUG lines: a table of the elements.
    void print(unsigned int indentation) const;
    // A TEST heading, then four DEBUG lines, one per column or per row.
    void show(unsigned int indentation, bool columnOrder) const;

private:
    // "%13.2f", or 13 blanks for 0 and -0.
    static QString format(float value);

    float m_e[16];
};

static_assert(sizeof(Matrix4) == 16 * sizeof(float), "Matrix4 is 16 elements");
static_assert(std::is_standard_layout_v<Matrix4> && std::is_trivially_copyable_v<Matrix4>,
    "Matrix4 arrays are stored as memory images");

} // namespace qel

#endif
#include "qel/inline/MathInline.h"
