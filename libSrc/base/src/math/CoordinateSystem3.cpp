/*
 * Keeps the three axis vectors of a 3D frame and repairs them toward an orthonormal set after each
 * change. set and setRotation store or rotate all three axes and then call controlOrthonormality,
 * which normalizes each axis and falls back to Gram-Schmidt when the frame is far from orthogonal.
 * setAfterRightHandRule keeps only the first two axes and rebuilds the third as their cross
 * product.
 */
#include "qel/CoordinateSystem3.h"

#include "qel/Logger.h"
#include "qel/Matrix3.h"
#include "qel/xformat.h"

namespace qel {

CoordinateSystem3 &CoordinateSystem3::set(const Vector3 &abscissa, const Vector3 &ordinate, const Vector3 &applicate)
{
    m_abscissa = abscissa;
    m_ordinate = ordinate;
    m_applicate = applicate;
    controlOrthonormality();
    return *this;
}

CoordinateSystem3 &CoordinateSystem3::setAfterRightHandRule(const Vector3 &abscissa, const Vector3 &ordinate)
{
    m_abscissa = abscissa;
    m_ordinate = ordinate;
    orthonormalizeAfterRightHandRule();
    return *this;
}

CoordinateSystem3 &CoordinateSystem3::setRotation(const Matrix3 &rotation)
{
    m_abscissa.rotate(rotation);
    m_ordinate.rotate(rotation);
    m_applicate.rotate(rotation);
    controlOrthonormality();
    return *this;
}

void CoordinateSystem3::controlOrthonormality()
{
    if (!m_abscissa.isNormalized())
        m_abscissa.normalize();
    if (!m_ordinate.isNormalized())
        m_ordinate.normalize();
    if (!m_applicate.isNormalized())
        m_applicate.normalize();
    // For unit axes the triple product (a × o)·c has magnitude 1 exactly when they are mutually
    // perpendicular; e.g. 0.995 is kept, 0.98 triggers Gram-Schmidt, and a left-handed frame at -1
    // also passes.
    const float triple = (m_abscissa % m_ordinate) * m_applicate;
    if (GMath::abs(1.0f - GMath::abs(triple)) > 0.01f)
        orthonormalizeAfterGramSchmidt();
}

void CoordinateSystem3::orthonormalizeAfterGramSchmidt()
{
    const Vector3 oldApplicate = m_applicate;
    m_abscissa.normalize();
    // Subtracting the abscissa component leaves the ordinate perpendicular to it before
    // normalizing; the applicate below then loses its components along both.
    m_ordinate = (m_ordinate - m_abscissa * (m_abscissa * m_ordinate)).normalize();
    m_applicate = (oldApplicate - m_abscissa * (m_abscissa * oldApplicate) - m_ordinate * (m_ordinate * oldApplicate))
                      .normalize();
}

void CoordinateSystem3::orthonormalizeAfterRightHandRule()
{
    m_abscissa.normalize();
    m_ordinate = (m_ordinate - m_abscissa * (m_abscissa * m_ordinate)).normalize();
    // The cross product of two perpendicular unit vectors is a unit vector completing a
    // right-handed frame, so a non-unit result is only logged, not corrected.
    m_applicate = m_abscissa % m_ordinate;
    if (GMath::CHECK_NORMALIZING && !m_applicate.isNormalized())
        logError("CoordinateSystem3::orthonormalizeAfterRightHandRule: The calling vector with length $ is not normalized.",
            m_applicate.getLength());
}

QString CoordinateSystem3::toString() const
{
    return xformat("abscissa:$, ordinate:$, applicate:$", m_abscissa, m_ordinate, m_applicate);
}

} // namespace qel
