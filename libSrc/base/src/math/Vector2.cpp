/*
 * Defines the 2D vector constants, the angle between two unit vectors, and the text form.
 */
#include "qel/Vector2.h"

#include "qel/Logger.h"
#include "qel/xformat.h"

namespace qel {

// INVALID is set at load, in BaseInit.cpp.
const Vector2 Vector2::POINT_OF_ORIGIN(0.0f, 0.0f);
const Vector2 Vector2::UNIT_X_POSITIVE(1.0f, 0.0f);
const Vector2 Vector2::UNIT_Y_POSITIVE(0.0f, 1.0f);
const Vector2 Vector2::UNIT_X_NEGATIVE(-1.0f, 0.0f);
const Vector2 Vector2::UNIT_Y_NEGATIVE(0.0f, -1.0f);

float Vector2::getAngle(const Vector2 &o) const
{
    if (GMath::CHECK_NORMALIZING && !isNormalized())
        logError("Vector2::getAngle: The calling vector with length $ is not normalized.", getLength());
    if (GMath::CHECK_NORMALIZING && !o.isNormalized())
        logError("Vector2::getAngle: The passed vector with length $ is not normalized.", o.getLength());
    // The arc cosine of the scalar product is the angle only for unit vectors; other inputs are
    // logged, not corrected. E.g. (1,0) and (0,1) give π/2.
    return GMath::acos(getScalarProduct(o));
}

QString Vector2::toString() const
{
    if (!isValid())
        return QStringLiteral("Vector2-INVALID");
    return xformat("[$, $]", m_v[0], m_v[1]);
}

} // namespace qel
