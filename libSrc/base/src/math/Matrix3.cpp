#include "qel/Matrix3.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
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
    return set(x * x * t + c, x * y * t - z * s, x * z * t + y * s, y * x * t + z * s, y * y * t + c, y * z * t - x * s,
        z * x * t - y * s, z * y * t + x * s, z * z * t + c);
}

bool Matrix3::isRotationMatrix() const
{
    // Each sum in single precision, compared in double precision.
    const auto within = [](float v) { return std::fabs(static_cast<double>(v)) <= 0.01; };
    const float *e = m_e;
    const auto dot = [e](int a, int b) { return e[a * 3] * e[b * 3] + e[a * 3 + 1] * e[b * 3 + 1] + e[a * 3 + 2] * e[b * 3 + 2]; };
    if (!within(dot(0, 1)) || !within(dot(0, 2)) || !within(dot(1, 2)))
        return false;
    for (int r = 0; r < 3; ++r)
        if (!within(dot(r, r) - 1.0f))
            return false;
    return std::fabs(static_cast<double>(getDeterminant() - 1.0f)) < 0.01;
}

QString Matrix3::toString() const
{
    return xformat("[$ $ $] [$ $ $] [$ $ $]", formatFloat(m_e[0]), formatFloat(m_e[1]), formatFloat(m_e[2]),
        formatFloat(m_e[3]), formatFloat(m_e[4]), formatFloat(m_e[5]), formatFloat(m_e[6]), formatFloat(m_e[7]),
        formatFloat(m_e[8]));
}

} // namespace qel
