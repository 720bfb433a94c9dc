/*
 * Defines the 3D origin and axis-unit constants, the angle between two unit vectors, and a short
 * and a long text form.
 */
#include "qel/Vector3.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"

namespace qel {

// INVALID is set at load, in BaseInit.cpp.
const Vector3 Vector3::POINT_OF_ORIGIN(0.0f, 0.0f, 0.0f);
const Vector3 Vector3::UNIT_X_POSITIVE(1.0f, 0.0f, 0.0f);
const Vector3 Vector3::UNIT_Y_POSITIVE(0.0f, 1.0f, 0.0f);
const Vector3 Vector3::UNIT_Z_POSITIVE(0.0f, 0.0f, 1.0f);
const Vector3 Vector3::UNIT_X_NEGATIVE(-1.0f, 0.0f, 0.0f);
const Vector3 Vector3::UNIT_Y_NEGATIVE(0.0f, -1.0f, 0.0f);
const Vector3 Vector3::UNIT_Z_NEGATIVE(0.0f, 0.0f, -1.0f);

float Vector3::getAngle(const Vector3 &o) const
{
    if (GMath::CHECK_NORMALIZING && !isNormalized())
        logError("Vector3::getAngle: The calling vector with length $ is not normalized.", getLength());
    if (GMath::CHECK_NORMALIZING && !o.isNormalized())
        logError("Vector3::getAngle: The passed vector with length $ is not normalized.", o.getLength());
    // Unit length is assumed for both vectors; a failed check is only logged, so non-unit inputs
    // give a wrong angle.
    return GMath::acos(getScalarProduct(o));
}

QString Vector3::toString(bool flag) const
{
    if (!isValid())
        return QStringLiteral("Vector3-INVALID");
    // Components are widened to double for the printf formats; flag gives 30 decimals, otherwise
    // three decimals with a forced sign, e.g. [+1.000, -0.500, +0.000].
    const double x = m_v[0], y = m_v[1], z = m_v[2];
    if (flag)
        return prf("[%.30lf, %.30lf, %.30lf]", x, y, z);
    return prf("[%+.3f, %+.3f, %+.3f]", x, y, z);
}

} // namespace qel
