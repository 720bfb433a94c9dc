/*
 * Inline bodies of the cross-class members of the vector and matrix types: conversions between
 * vector sizes and precisions, vector-by-matrix products, and the rotation, translation, product,
 * transpose, inverse and look-at operations of the 4x4 matrices. Matrices are stored row-major
 * (getRow1 reads elements 0 to 2). The 4x4 float and double matrices share one set of detail
 * templates, so a change there affects both. Every product reads its inputs into locals or a
 * scratch array before writing, which lets the result overwrite an operand. The matrix builders
 * post-multiply: translate and multiply give this * other, so with column vectors the newest
 * transform acts first.
 */
#pragma once

// The members of the vector and matrix classes that need another of these
// classes complete: every class header ends by including this file, so any
// one of them brings all of them and these bodies. Header-inlined so loops
// over vectors compile to plain float arithmetic.

#include "qel/Matrix2.h"
#include "qel/Matrix3.h"
#include "qel/Matrix4.h"
#include "qel/Matrix4d.h"
#include "qel/Vector2.h"
#include "qel/Vector3.h"
#include "qel/Vector4.h"
#include "qel/Vector4d.h"

namespace qel {

// --- vectors from vectors ---------------------------------------------------

inline Vector3::Vector3(const Vector4 &v) : m_v{v.getX(), v.getY(), v.getZ()} {}
inline Vector3::Vector3(const Vector2 &v, float z) : m_v{v.getX(), v.getY(), z} {}
inline Vector4::Vector4(const Vector2 &v, float z, float w) : m_v{v.getX(), v.getY(), z, w} {}
inline Vector4::Vector4(const Vector3 &v, float w) : m_v{v.getX(), v.getY(), v.getZ(), w} {}
// The float components of v are widened to double; z and w are taken as given.
inline Vector4d::Vector4d(const Vector2 &v, double z, double w)
    : m_v{static_cast<double>(v.getX()), static_cast<double>(v.getY()), z, w}
{
}
inline Vector4d::Vector4d(const Vector3 &v, double w)
    : m_v{static_cast<double>(v.getX()), static_cast<double>(v.getY()), static_cast<double>(v.getZ()), w}
{
}

// Only the z component can be non-zero for two planar vectors: x1*y2 - y1*x2. For example, (1,0) x
// (0,1) gives (0,0,1), and swapping the operands flips the sign.
inline Vector3 Vector2::getCrossProduct(const Vector2 &o) const
{
    return Vector3(0.0f, 0.0f, m_v[0] * o.m_v[1] - m_v[1] * o.m_v[0]);
}
inline Vector3 Vector2::operator%(const Vector2 &o) const
{
    return getCrossProduct(o);
}

// --- vectors times matrices ---------------------------------------------------

inline Vector2 &Vector2::rotate(const Matrix2 &m)
{
    // x and y are copied first because the new y still needs the old x; the result is x' = m[0]x +
    // m[1]y, y' = m[2]x + m[3]y.
    const float x = m_v[0];
    const float y = m_v[1];
    return set(m[0] * x + m[1] * y, m[2] * x + m[3] * y);
}
inline Vector2 &Vector2::operator*=(const Matrix2 &m)
{
    return rotate(m);
}

inline Vector3 &Vector3::rotate(const Matrix3 &m)
{
    // Each output takes one column of the row-major elements, x' = x*m[0] + y*m[3] + z*m[6], so
    // this is the row vector times m; the copies keep later outputs using the original components.
    const float x = m_v[0];
    const float y = m_v[1];
    const float z = m_v[2];
    return set(x * m[0] + y * m[3] + z * m[6], x * m[1] + y * m[4] + z * m[7], x * m[2] + y * m[5] + z * m[8]);
}
inline Vector3 &Vector3::operator*=(const Matrix3 &m)
{
    return rotate(m);
}

namespace detail {

// out = m * v (column vector), in the precision of R; v is read first.
template <typename R, typename M, typename V>
inline void mul4Column(const M *m, const V *v, R *out)
{
    // All four components are cast and held, and the results go to r, before any output is
    // written, so out may be the same array as v. Each r[i] is row i of m dotted with v; for
    // example, a translation with m[3] = 5 maps (1,2,3,1) to x = 1 + 5 = 6.
    const R x = static_cast<R>(v[0]), y = static_cast<R>(v[1]), z = static_cast<R>(v[2]), w = static_cast<R>(v[3]);
    R r[4];
    for (int i = 0; i < 4; ++i)
        r[i] = static_cast<R>(m[i * 4]) * x + static_cast<R>(m[i * 4 + 1]) * y + static_cast<R>(m[i * 4 + 2]) * z
            + static_cast<R>(m[i * 4 + 3]) * w;
    for (int i = 0; i < 4; ++i)
        out[i] = r[i];
}

// out = v^T * m (row vector), in the precision of R; v is read first.
template <typename R, typename M, typename V>
inline void mul4Row(const M *m, const V *v, R *out)
{
    // Like mul4Column, but each r[j] is column j of m dotted with v, which is the product with the
    // transposed matrix.
    const R x = static_cast<R>(v[0]), y = static_cast<R>(v[1]), z = static_cast<R>(v[2]), w = static_cast<R>(v[3]);
    R r[4];
    for (int j = 0; j < 4; ++j)
        r[j] = x * static_cast<R>(m[j]) + y * static_cast<R>(m[4 + j]) + z * static_cast<R>(m[8 + j])
            + w * static_cast<R>(m[12 + j]);
    for (int j = 0; j < 4; ++j)
        out[j] = r[j];
}

} // namespace detail

inline Vector4 &Vector4::multiply(const Matrix4 &m)
{
    // Computed in float with m_v as both input and output, which mul4Column permits.
    detail::mul4Column<float>(m.getElements(), m_v, m_v);
    return *this;
}
inline Vector4 &Vector4::multiply(const Matrix4d &m)
{
    // The product is formed in double into a separate array, since double results cannot be
    // written into the float m_v; each component is narrowed to float only at the end.
    double r[4];
    detail::mul4Column<double>(m.getElements(), m_v, r);
    return set(static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(r[2]), static_cast<float>(r[3]));
}
inline Vector4 &Vector4::multiply_left(const Matrix4 &m)
{
    detail::mul4Row<float>(m.getElements(), m_v, m_v);
    return *this;
}
// The float matrix elements are widened to double before multiplying.
inline Vector4d &Vector4d::multiply(const Matrix4 &m)
{
    detail::mul4Column<double>(m.getElements(), m_v, m_v);
    return *this;
}
inline Vector4d &Vector4d::multiply(const Matrix4d &m)
{
    detail::mul4Column<double>(m.getElements(), m_v, m_v);
    return *this;
}
inline Vector4d &Vector4d::multiply_left(const Matrix4 &m)
{
    detail::mul4Row<double>(m.getElements(), m_v, m_v);
    return *this;
}

// --- Matrix3 -----------------------------------------------------------------

inline Matrix3 &Matrix3::setRotation(const Vector3 &row1, const Vector3 &row2, const Vector3 &row3)
{
    // The three vectors become the rows; for example, row2 fills elements 3 to 5.
    return set(row1.getX(), row1.getY(), row1.getZ(), row2.getX(), row2.getY(), row2.getZ(), row3.getX(), row3.getY(),
        row3.getZ());
}
inline Vector3 &Matrix3::getRow1(Vector3 &target) const
{
    return target.set(m_e[0], m_e[1], m_e[2]);
}
inline Vector3 &Matrix3::getRow2(Vector3 &target) const
{
    return target.set(m_e[3], m_e[4], m_e[5]);
}
inline Vector3 &Matrix3::getRow3(Vector3 &target) const
{
    return target.set(m_e[6], m_e[7], m_e[8]);
}

// --- Matrix4 and Matrix4d share their algorithms --------------------------------

namespace detail {

// e = e * o; every element of both is read before the first is written.
template <typename T>
inline void mul4(T *e, const T *o)
{
    // r holds the whole product so that e may equal o, as in m.multiply(m). r[i*4+j] is row i of e
    // dotted with column j of o, and it is copied back in one go.
    T r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r[i * 4 + j] = e[i * 4] * o[j] + e[i * 4 + 1] * o[4 + j] + e[i * 4 + 2] * o[8 + j] + e[i * 4 + 3] * o[12 + j];
    std::memcpy(e, r, sizeof(r));
}

// e = e * T(v): only the fourth column changes.
template <typename T>
inline void translate4(T *e, const Vector3 &v)
{
    // Row i's fourth element becomes its first three elements dotted with v plus its old fourth.
    // For example, the identity with v = (2,3,4) gets column four (2,3,4,1); the first three
    // columns are untouched.
    const T x = static_cast<T>(v.getX()), y = static_cast<T>(v.getY()), z = static_cast<T>(v.getZ());
    for (int i = 0; i < 4; ++i)
        e[i * 4 + 3] = e[i * 4] * x + e[i * 4 + 1] * y + e[i * 4 + 2] * z + e[i * 4 + 3];
}

// Only the upper-left 3x3 block is written; the fourth column (translation) and the bottom row
// keep their values.
template <typename T>
inline void rotation4(T *e, T r11, T r12, T r13, T r21, T r22, T r23, T r31, T r32, T r33)
{
    e[0] = r11, e[1] = r12, e[2] = r13;
    e[4] = r21, e[5] = r22, e[6] = r23;
    e[8] = r31, e[9] = r32, e[10] = r33;
}

template <typename T>
inline void setIdentityRotation4(T *e)
{
    // Besides the 3x3 identity block, elements 12 to 14 of the bottom row are zeroed; the
    // translation in elements 3, 7 and 11 and element 15 are kept.
    rotation4<T>(e, 1, 0, 0, 0, 1, 0, 0, 0, 1);
    e[12] = e[13] = e[14] = 0;
}

template <typename T>
inline void transpose4(T *e)
{
    // Only pairs with j > i are swapped, each of the six once; running j over all four columns
    // would swap every pair back.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) {
            const T t = e[i * 4 + j];
            e[i * 4 + j] = e[j * 4 + i];
            e[j * 4 + i] = t;
        }
}

// The adjugate from the 2x2 minors of rows 1-2 and 3-4, times 1/det; ZERO
// when |det| (narrowed to float) is not above GMath::EPSILON.
template <typename T>
inline void inverse4(const T *m, T *out)
{
    // All sixteen inputs are read into locals before out is written, so the result does not depend
    // on what out holds. s0..s5 are the 2x2 minors of rows 1-2, c0..c5 those of rows 3-4, and det
    // is their Laplace sum.
    const T e11 = m[0], e12 = m[1], e13 = m[2], e14 = m[3];
    const T e21 = m[4], e22 = m[5], e23 = m[6], e24 = m[7];
    const T e31 = m[8], e32 = m[9], e33 = m[10], e34 = m[11];
    const T e41 = m[12], e42 = m[13], e43 = m[14], e44 = m[15];
    const T s0 = e11 * e22 - e12 * e21, s1 = e11 * e23 - e13 * e21, s2 = e11 * e24 - e14 * e21;
    const T s3 = e12 * e23 - e13 * e22, s4 = e12 * e24 - e14 * e22, s5 = e13 * e24 - e14 * e23;
    const T c5 = e33 * e44 - e34 * e43, c4 = e32 * e44 - e34 * e42, c3 = e32 * e43 - e33 * e42;
    const T c2 = e31 * e44 - e34 * e41, c1 = e31 * e43 - e33 * e41, c0 = e31 * e42 - e32 * e41;
    const T det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // The comparison is negated so that a NaN determinant also gives the zero matrix. The
    // threshold is absolute, so a uniformly scaled-down but invertible matrix reaches it once its
    // scale is small enough.
    if (!(::fabsf(static_cast<float>(det)) > GMath::EPSILON)) {
        for (int i = 0; i < 16; ++i)
            out[i] = 0;
        return;
    }
    const T r = T(1) / det;
    // Worked case: diag(2,2,2,2) has s0 = 4, c5 = 4 and det = 16, so out[0] = e22 * c5 / det = 2 *
    // 4 / 16 = 0.5.
    out[0] = (e22 * c5 - e23 * c4 + e24 * c3) * r;
    out[1] = (-e12 * c5 + e13 * c4 - e14 * c3) * r;
    out[2] = (e42 * s5 - e43 * s4 + e44 * s3) * r;
    out[3] = (-e32 * s5 + e33 * s4 - e34 * s3) * r;
    out[4] = (-e21 * c5 + e23 * c2 - e24 * c1) * r;
    out[5] = (e11 * c5 - e13 * c2 + e14 * c1) * r;
    out[6] = (-e41 * s5 + e43 * s2 - e44 * s1) * r;
    out[7] = (e31 * s5 - e33 * s2 + e34 * s1) * r;
    out[8] = (e21 * c4 - e22 * c2 + e24 * c0) * r;
    out[9] = (-e11 * c4 + e12 * c2 - e14 * c0) * r;
    out[10] = (e41 * s4 - e42 * s2 + e44 * s0) * r;
    out[11] = (-e31 * s4 + e32 * s2 - e34 * s0) * r;
    out[12] = (-e21 * c3 + e22 * c1 - e23 * c0) * r;
    out[13] = (e11 * c3 - e12 * c1 + e13 * c0) * r;
    out[14] = (-e41 * s3 + e42 * s1 - e43 * s0) * r;
    out[15] = (e31 * s3 - e32 * s1 + e33 * s0) * r;
}

// Lengths in single precision: the sum of squares narrowed to float.
template <typename T>
inline T length3(T x, T y, T z)
{
    // Even for double input the root is taken in float, so double matrices normalised with this
    // length get single-precision directions.
    return static_cast<T>(::sqrtf(static_cast<float>(x * x + y * y + z * z)));
}

// R * T(-eye), R's rows s, u, f: f = eye - target, s = up x f, u = f x s.
template <typename T, typename M>
inline void lookAt4(M &matrix, const Vector3 &eye, const Vector3 &target, const Vector3 &up)
{
    // f points from target to eye, so after the transform the target lies on the negative third
    // axis.
    T f[3] = {static_cast<T>(eye.getX()) - static_cast<T>(target.getX()),
        static_cast<T>(eye.getY()) - static_cast<T>(target.getY()),
        static_cast<T>(eye.getZ()) - static_cast<T>(target.getZ())};
    const T lf = length3(f[0], f[1], f[2]);
    // A zero length skips the division and leaves the zero vector. The same holds for s when up is
    // parallel to f, which leaves s and u zero and the rotation degenerate.
    if (lf != 0)
        f[0] /= lf, f[1] /= lf, f[2] /= lf;
    const T ux = up.getX(), uy = up.getY(), uz = up.getZ();
    T s[3] = {uy * f[2] - uz * f[1], uz * f[0] - ux * f[2], ux * f[1] - uy * f[0]};
    // u is formed from s before s is normalised; only its direction matters, because u is
    // normalised below.
    T u[3] = {f[1] * s[2] - f[2] * s[1], f[2] * s[0] - f[0] * s[2], f[0] * s[1] - f[1] * s[0]};
    const T ls = length3(s[0], s[1], s[2]);
    if (ls != 0)
        s[0] /= ls, s[1] /= ls, s[2] /= ls;
    const T lu = length3(u[0], u[1], u[2]);
    if (lu != 0)
        u[0] /= lu, u[1] /= lu, u[2] /= lu;
    // The rows are s, u and f with a zero fourth column. setIdentity, multiply and translate then
    // give R * T(-eye), so a point is first shifted by -eye and then rotated.
    const M rotation(s[0], s[1], s[2], 0, u[0], u[1], u[2], 0, f[0], f[1], f[2], 0, 0, 0, 0, 1);
    matrix.setIdentity();
    matrix.multiply(rotation);
    matrix.translate(Vector3(-eye.getX(), -eye.getY(), -eye.getZ()));
}

} // namespace detail

inline Matrix3 Matrix4::getRotation() const
{
    return Matrix3(m_e[0], m_e[1], m_e[2], m_e[4], m_e[5], m_e[6], m_e[8], m_e[9], m_e[10]);
}
// Only the 3x3 block changes, so an existing translation survives. For angle pi/2, the y axis
// (0,1,0) maps to (0,0,1) under column vectors.
inline Matrix4 &Matrix4::setRotationX(float angle)
{
    const float c = ::cosf(angle), s = ::sinf(angle);
    detail::rotation4<float>(m_e, 1, 0, 0, 0, c, -s, 0, s, c);
    return *this;
}
inline Matrix4 &Matrix4::setRotationY(float angle)
{
    const float c = ::cosf(angle), s = ::sinf(angle);
    detail::rotation4<float>(m_e, c, 0, s, 0, 1, 0, -s, 0, c);
    return *this;
}
inline Matrix4 &Matrix4::setRotationZ(float angle)
{
    const float c = ::cosf(angle), s = ::sinf(angle);
    detail::rotation4<float>(m_e, c, -s, 0, s, c, 0, 0, 0, 1);
    return *this;
}
inline Matrix4 &Matrix4::setIdentityRotation()
{
    detail::setIdentityRotation4(m_e);
    return *this;
}
// Post-multiplies by a translation, so v is taken in the matrix's local axes rather than added to
// the stored translation.
inline Matrix4 &Matrix4::translate(const Vector3 &v)
{
    detail::translate4(m_e, v);
    return *this;
}
// The same as translate: not a plain addition of v to the translation column unless the 3x3 block
// is the identity.
inline Matrix4 &Matrix4::operator+=(const Vector3 &v)
{
    return translate(v);
}
inline Matrix4 &Matrix4::multiply(const Matrix4 &other)
{
    detail::mul4(m_e, other.m_e);
    return *this;
}
inline void Matrix4::transpose()
{
    detail::transpose4(m_e);
}
// target must hold 16 elements; element (i,j) goes to (j,i), and target is returned for chaining.
inline float *Matrix4::getTransposed(float *target) const
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            target[j * 4 + i] = m_e[i * 4 + j];
    return target;
}
inline Matrix4 Matrix4::getInverse() const
{
    // Both branches of inverse4 write all sixteen elements, so r's initial contents do not matter.
    Matrix4 r(false);
    detail::inverse4(m_e, r.m_e);
    return r;
}
inline Matrix4 &Matrix4::lookAt(const Vector3 &eye, const Vector3 &target, const Vector3 &up)
{
    detail::lookAt4<float>(*this, eye, target, up);
    return *this;
}

inline Matrix3 Matrix4d::getRotation() const
{
    return Matrix3(static_cast<float>(m_e[0]), static_cast<float>(m_e[1]), static_cast<float>(m_e[2]),
        static_cast<float>(m_e[4]), static_cast<float>(m_e[5]), static_cast<float>(m_e[6]), static_cast<float>(m_e[8]),
        static_cast<float>(m_e[9]), static_cast<float>(m_e[10]));
}
inline Matrix4d &Matrix4d::setRotationX(double angle)
{
    // The angle is narrowed to float and cosf/sinf are used, so double rotations carry
    // single-precision sine and cosine.
    const double c = ::cosf(static_cast<float>(angle)), s = ::sinf(static_cast<float>(angle));
    detail::rotation4<double>(m_e, 1, 0, 0, 0, c, -s, 0, s, c);
    return *this;
}
inline Matrix4d &Matrix4d::setRotationY(double angle)
{
    const double c = ::cosf(static_cast<float>(angle)), s = ::sinf(static_cast<float>(angle));
    detail::rotation4<double>(m_e, c, 0, s, 0, 1, 0, -s, 0, c);
    return *this;
}
inline Matrix4d &Matrix4d::setRotationZ(double angle)
{
    const double c = ::cosf(static_cast<float>(angle)), s = ::sinf(static_cast<float>(angle));
    detail::rotation4<double>(m_e, c, -s, 0, s, c, 0, 0, 0, 1);
    return *this;
}
inline Matrix4d &Matrix4d::setIdentityRotation()
{
    detail::setIdentityRotation4(m_e);
    return *this;
}
inline Matrix4d &Matrix4d::translate(const Vector3 &v)
{
    detail::translate4(m_e, v);
    return *this;
}
inline Matrix4d &Matrix4d::operator+=(const Vector3 &v)
{
    return translate(v);
}
inline Matrix4d &Matrix4d::multiply(const Matrix4d &other)
{
    detail::mul4(m_e, other.m_e);
    return *this;
}
inline void Matrix4d::transpose()
{
    detail::transpose4(m_e);
}
inline double *Matrix4d::getTransposed(double *target) const
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            target[j * 4 + i] = m_e[i * 4 + j];
    return target;
}
inline Matrix4d Matrix4d::getInverse() const
{
    Matrix4d r(false);
    detail::inverse4(m_e, r.m_e);
    return r;
}
inline Matrix4d &Matrix4d::lookAt(const Vector3 &eye, const Vector3 &target, const Vector3 &up)
{
    // The same algorithm as Matrix4::lookAt, but the vector arithmetic runs in double while
    // lengths still go through float.
    detail::lookAt4<double>(*this, eye, target, up);
    return *this;
}

} // namespace qel
