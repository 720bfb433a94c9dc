/*
 * Builds a rotation quaternion from an axis and an angle, and formats quaternions with three
 * signed decimals.
 */
#include "qel/Quaternion.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/Vector3.h"

namespace qel {

Quaternion &Quaternion::set(const Vector3 &axis, float angle)
{
    // An all-zero axis has no direction, so the error is logged and the identity is set instead.
    if (axis.getX() == 0.0f && axis.getY() == 0.0f && axis.getZ() == 0.0f) {
        logError("Quaternion::set: The given axis vector is a zero vector.");
        return setIdentity();
    }
    if (GMath::CHECK_NORMALIZING && !axis.isNormalized())
        logWarn("Quaternion::set: The given axis vector with length $ is not normalized.",
            prf("%26.24f", static_cast<double>(axis.getLength())));
    // Half the angle gives cos for w and sin to scale the axis; e.g. axis (0,0,1) at angle π gives
    // about (0, 0, 0, 1).
    const float h = angle * 0.5f;
    const float s = ::sinf(h);
    return set(::cosf(h), s * axis.getX(), s * axis.getY(), s * axis.getZ());
}

QString Quaternion::toString() const
{
    if (!isValid())
        return QStringLiteral("Quaternion-INVALID");
    return prf("[%+.3f, %+.3f, %+.3f, %+.3f]", static_cast<double>(m_q[0]), static_cast<double>(m_q[1]),
        static_cast<double>(m_q[2]), static_cast<double>(m_q[3]));
}

} // namespace qel
