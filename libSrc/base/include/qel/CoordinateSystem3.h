#pragma once

// A frame of three axes (abscissa, ordinate, applicate). set, setRotation
// and setAfterRightHandRule keep it orthonormal: non-unit axes are normalised
// and a frame whose triple product is not +-1 (within 0.01) is rebuilt by
// Gram-Schmidt from the abscissa. A left-handed orthonormal frame passes
// unchanged; setAfterRightHandRule always makes it right-handed.

#include "qel/BaseExport.h"
#include "qel/Vector3.h"

#include <QString>

namespace qel {

class Matrix3;

class BASE_EXPORT CoordinateSystem3
{
public:
    CoordinateSystem3() = default;

    // The three positive unit axes.
    void initialize()
    {
        m_abscissa = Vector3::UNIT_X_POSITIVE;
        m_ordinate = Vector3::UNIT_Y_POSITIVE;
        m_applicate = Vector3::UNIT_Z_POSITIVE;
    }
    CoordinateSystem3 &set(const Vector3 &abscissa, const Vector3 &ordinate, const Vector3 &applicate);
    // The applicate becomes abscissa x ordinate.
    CoordinateSystem3 &setAfterRightHandRule(const Vector3 &abscissa, const Vector3 &ordinate);
    // Each axis times the matrix (Vector3::rotate).
    CoordinateSystem3 &setRotation(const Matrix3 &rotation);
    // Copies the axes without any check.
    void _assign(const CoordinateSystem3 &other)
    {
        m_abscissa = other.m_abscissa;
        m_ordinate = other.m_ordinate;
        m_applicate = other.m_applicate;
    }

    const Vector3 &getAbscissa() const { return m_abscissa; }
    const Vector3 &getOrdinate() const { return m_ordinate; }
    const Vector3 &getApplicate() const { return m_applicate; }

    // "abscissa:$, ordinate:$, applicate:$"
    QString toString() const;

private:
    void controlOrthonormality();
    void orthonormalizeAfterGramSchmidt();
    void orthonormalizeAfterRightHandRule();

    Vector3 m_abscissa = Vector3(1.0f, 0.0f, 0.0f);
    Vector3 m_ordinate = Vector3(0.0f, 1.0f, 0.0f);
    Vector3 m_applicate = Vector3(0.0f, 0.0f, 1.0f);
};

} // namespace qel
