/*
 * Converts between axis-angle, quaternion and 3x3 rotation matrix forms, checks whether a matrix
 * is a rotation, and formats it. Elements are stored row by row in m_e, read as e11 to e33. Inputs
 * expected to be unit length are checked only when GMath::CHECK_NORMALIZING is set, and only
 * logged.
 */
#include "qel/Matrix3.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/Quaternion.h"
#include "qel/Vector3.h"
#include "qel/xformat.h"

#include <cmath>

namespace qel {

Matrix3 &Matrix3::setRotation(const Vector3 &axis, float angle)
{
    if (GMath::CHECK_NORMALIZING && !axis.isNormalized())
        logWarn("Matrix3::setRotation: The axis vector with length $ is not normalized", axis.getLength());
    const float s = ::sinf(angle);
    const float c = ::cosf(angle);
    const float t = 1.0f - c;
    const float x = axis.getX(), y = axis.getY(), z = axis.getZ();
    // The axis-angle rotation formula with t = 1 − cos; e.g. axis (0,0,1) at angle π/2 gives rows
    // [0 −1 0] [1 0 0] [0 0 1].
    return set(x * x * t + c, x * y * t - z * s, x * z * t + y * s, y * x * t + z * s, y * y * t + c, y * z * t - x * s,
        z * x * t - y * s, z * y * t + x * s, z * z * t + c);
}

Matrix3 &Matrix3::setRotation(const Quaternion &q)
{
    if (GMath::CHECK_NORMALIZING && !q.isNormalized())
        Logger::debug("Matrix3::setRotation: The quaternion with length %26.24f is not normalized",
            static_cast<double>(q.getLength()));
    const float w = q.getW(), x = q.getX(), y = q.getY(), z = q.getZ();
    // X, Y and Z hold doubled components, so each element of the unit-quaternion formula needs a
    // single multiply.
    const float X = 2.0f * x, Y = 2.0f * y, Z = 2.0f * z;
    return set(1.0f - (z * Z + y * Y), x * Y - w * Z, w * Y + x * Z, w * Z + x * Y, 1.0f - (z * Z + x * X), y * Z - w * X,
        x * Z - w * Y, w * X + y * Z, 1.0f - (y * Y + x * X));
}

Quaternion Matrix3::getQuaternion() const
{
    const float e11 = m_e[0], e12 = m_e[1], e13 = m_e[2];
    const float e21 = m_e[3], e22 = m_e[4], e23 = m_e[5];
    const float e31 = m_e[6], e32 = m_e[7], e33 = m_e[8];
    Quaternion q;
    // For a rotation the trace is 4w² − 1, so r = 2|w| and w = r/2; e.g. the identity has trace 3,
    // r = 2 and w = 1 with the rest zero.
    const float t = e11 + e22 + e33;
    if (t >= 0.0f) { // a not-a-number trace goes on to the later branches
        const float r = ::sqrtf(t + 1.0f);
        const float k = 0.5f / r;
        q.set(r * 0.5f, (e32 - e23) * k, (e13 - e31) * k, (e21 - e12) * k);
    } else if (e11 > e22 && e11 > e33) {
        // The largest diagonal element keeps r away from zero; here r = 2|x|, and k = 1/(2r)
        // scales the off-diagonal sums and differences into w, y and z.
        const float r = ::sqrtf(e11 + 1.0f - e22 - e33);
        const float k = 0.5f / r;
        q.set((e32 - e23) * k, r * 0.5f, (e21 + e12) * k, (e31 + e13) * k);
    } else if (e22 > e33) {
        const float r = ::sqrtf(e22 + 1.0f - e11 - e33);
        const float k = 0.5f / r;
        q.set((e13 - e31) * k, (e12 + e21) * k, r * 0.5f, (e32 + e23) * k);
    } else {
        const float r = ::sqrtf(e33 + 1.0f - e11 - e22);
        const float k = 0.5f / r;
        q.set((e21 - e12) * k, (e31 + e13) * k, (e32 + e23) * k, r * 0.5f);
    }
    return q;
}

bool Matrix3::isRotationMatrix() const
{
    // Each sum in single precision, compared in double precision.
    const auto within = [](float v) { return std::fabs(static_cast<double>(v)) <= 0.01; };
    const float *e = m_e;
    // Scalar product of rows a and b of the row-major array.
    const auto dot = [e](int a, int b) { return e[a * 3] * e[b * 3] + e[a * 3 + 1] * e[b * 3 + 1] + e[a * 3 + 2] * e[b * 3 + 2]; };
    // Rows must be pairwise perpendicular and of unit length, each within 0.01.
    if (!within(dot(0, 1)) || !within(dot(0, 2)) || !within(dot(1, 2)))
        return false;
    for (int r = 0; r < 3; ++r)
        if (!within(dot(r, r) - 1.0f))
            return false;
    // A determinant near +1 rules out reflections, whose determinant is −1.
    return std::fabs(static_cast<double>(getDeterminant() - 1.0f)) < 0.01;
}

QString Matrix3::toString() const
{
    return xformat("[$ $ $] [$ $ $] [$ $ $]", formatFloat(m_e[0]), formatFloat(m_e[1]), formatFloat(m_e[2]),
        formatFloat(m_e[3]), formatFloat(m_e[4]), formatFloat(m_e[5]), formatFloat(m_e[6]), formatFloat(m_e[7]),
        formatFloat(m_e[8]));
}

} // namespace qel
