#ifndef QEL_MATRIX4D_H
#define QEL_MATRIX4D_H

// A double-precision 4x4 matrix: 16 doubles.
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

class BASE_EXPORT Matrix4d
{
public:
    static const Matrix4d IDENTITY;
    static const Matrix4d ZERO;

    // The identity.
    constexpr Matrix4d() : m_e{1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0} {}
    // True: the identity; false: all zeros.
    explicit Matrix4d(bool identity) : m_e{}
    {
        if (identity)
            setIdentity();
    }
    constexpr Matrix4d(double e11, double e12, double e13, double e14, double e21, double e22, double e23, double e24, double e31, double e32, double e33, double e34, double e41, double e42, double e43, double e44)
        : m_e{e11, e12, e13, e14, e21, e22, e23, e24, e31, e32, e33, e34, e41, e42, e43, e44}
    {
    }
    // Flag false: the 16 values in row order; true: in column order
    // (element ij = values[(j - 1) * 4 + (i - 1)]). The pointer must be valid.
    Matrix4d(const double *values, bool transposed) : m_e{}
    {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                m_e[i * 4 + j] = transposed ? values[j * 4 + i] : values[i * 4 + j];
    }

    Matrix4d &set(double e11, double e12, double e13, double e14, double e21, double e22, double e23, double e24, double e31, double e32, double e33, double e34, double e41, double e42, double e43, double e44)
    {
        const double v[16] = {e11, e12, e13, e14, e21, e22, e23, e24, e31, e32, e33, e34, e41, e42, e43, e44};
        std::memcpy(m_e, v, sizeof(m_e));
        return *this;
    }
    Matrix4d &setIdentity()
    {
        const double v[16] = {1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0};
        std::memcpy(m_e, v, sizeof(m_e));
        return *this;
    }
    Matrix4d &setZero()
    {
        const double v[16] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
        std::memcpy(m_e, v, sizeof(m_e));
        return *this;
    }

    double setElement11(double v) { return m_e[0] = v; }
    double setElement12(double v) { return m_e[1] = v; }
    double setElement13(double v) { return m_e[2] = v; }
    double setElement14(double v) { return m_e[3] = v; }
    double setElement21(double v) { return m_e[4] = v; }
    double setElement22(double v) { return m_e[5] = v; }
    double setElement23(double v) { return m_e[6] = v; }
    double setElement24(double v) { return m_e[7] = v; }
    double setElement31(double v) { return m_e[8] = v; }
    double setElement32(double v) { return m_e[9] = v; }
    double setElement33(double v) { return m_e[10] = v; }
    double setElement34(double v) { return m_e[11] = v; }
    double setElement41(double v) { return m_e[12] = v; }
    double setElement42(double v) { return m_e[13] = v; }
    double setElement43(double v) { return m_e[14] = v; }
    double setElement44(double v) { return m_e[15] = v; }
    double operator[](int index) const
    {
        assert(index >= 0 && index < 16);
        return m_e[index];
    }
    double *getElements() { return m_e; }
    const double *getElements() const { return m_e; }
    // The upper-left 3x3 block.
    Matrix3 getRotation() const;

    // The rotation setters write only the upper-left 3x3 block.
    // The angle is narrowed to float; cos and sin in single precision, widened.
    Matrix4d &setRotationX(double angle);
    Matrix4d &setRotationY(double angle);
    Matrix4d &setRotationZ(double angle);
    // The nine values in row order into the upper-left block.
    Matrix4d &setRotation(double r11, double r12, double r13, double r21, double r22, double r23, double r31, double r32, double r33)
    {
        const double v[9] = {r11, r12, r13, r21, r22, r23, r31, r32, r33};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m_e[i * 4 + j] = v[i * 3 + j];
        return *this;
    }
    // Upper-left block the identity, e41, e42, e43 zero; the fourth column stays.
    Matrix4d &setIdentityRotation();
    // e11, e22 and e33 times the factor.
    Matrix4d &scale(double factor)
    {
        m_e[0] *= factor;
        m_e[5] *= factor;
        m_e[10] *= factor;
        return *this;
    }
    Matrix4d &translate(const Vector3 &v);
    Matrix4d &operator+=(const Vector3 &v);
    Matrix4d &multiply(const Matrix4d &other);
    Matrix4d &operator*=(const Matrix4d &other) { return multiply(other); }
    void transpose();
    // The 16 elements in column order into the caller's array, which is returned.
    double *getTransposed(double *target) const;
    // The inverse, or ZERO when |det| is not above GMath::EPSILON.
    Matrix4d getInverse() const;
    Matrix4d &invert() { return *this = getInverse(); }
    // The viewing transformation R * T(-eye); the former content plays no part.
    // Zero directions stay undivided.
    Matrix4d &lookAt(const Vector3 &eye, const Vector3 &target, const Vector3 &up);

    // Each row "\n\t[$ $ $ $]" with " %.30lf" per element (always this long form).
    QString toString() const;
    // Six DEBUG lines: a table of the elements.
    void print(unsigned int indentation) const;
    // A TEST heading, then four DEBUG lines, one per column or per row.
    void show(unsigned int indentation, bool columnOrder) const;

private:
    // "%13.2f", or 13 blanks for 0 and -0.
    static QString format(double value);

    double m_e[16];
};

static_assert(sizeof(Matrix4d) == 16 * sizeof(double), "Matrix4d is 16 elements");
static_assert(std::is_standard_layout_v<Matrix4d> && std::is_trivially_copyable_v<Matrix4d>,
    "Matrix4d arrays are stored as memory images");

} // namespace qel

#endif
#include "qel/inline/MathInline.h"
