/*
 * A 2D affine matrix kept as six doubles in QTransform's layout. rotate, scale and translate each
 * change it in place and return it, so calls can be chained. Each of them acts in the matrix's own
 * local coordinates, before the mapping it already holds. toTransform hands the result to QPainter
 * and QTransform for painting and for inversion.
 */
#include "qel/vistra/XMatrix.h"

#include <cmath>

namespace qel {

XMatrix::XMatrix(double m11, double m12, double m21, double m22, double dx, double dy)
    : m_11(m11), m_12(m12), m_21(m21), m_22(m22), m_dx(dx), m_dy(dy)
{
}

XMatrix &XMatrix::rotate(double degrees)
{
    // Quarter turns exactly, so a view rotated by 90 degrees keeps whole pixels.
    double s = 0.0;
    double c = 0.0;
    if (degrees == 90.0 || degrees == -270.0)
        s = 1.0;
    else if (degrees == 270.0 || degrees == -90.0)
        s = -1.0;
    else if (degrees == 180.0)
        c = -1.0;
    else {
        // Any other angle, including 0 and -180, is computed with sin and cos, so small rounding
        // errors can appear.
        const double rad = degrees * (M_PI / 180.0);
        s = std::sin(rad);
        c = std::cos(rad);
    }
    // The first two rows are replaced by mixes of the old ones, which applies the rotation in
    // local coordinates before the existing mapping.
    const double t11 = c * m_11 + s * m_21;
    const double t12 = c * m_12 + s * m_22;
    const double t21 = -s * m_11 + c * m_21;
    const double t22 = -s * m_12 + c * m_22;
    m_11 = t11;
    m_12 = t12;
    m_21 = t21;
    m_22 = t22;
    return *this;
}

XMatrix &XMatrix::scale(double factor) { return scale(factor, factor); }

XMatrix &XMatrix::scale(double sx, double sy)
{
    m_11 *= sx;
    m_12 *= sx;
    m_21 *= sy;
    m_22 *= sy;
    return *this;
}

XMatrix &XMatrix::translate(const QPointF &offset) { return translate(offset.x(), offset.y()); }

XMatrix &XMatrix::translate(const QVector2D &offset)
{
    return translate(double(offset.x()), double(offset.y()));
}

XMatrix &XMatrix::translate(double tx, double ty)
{
    // The offset is in local units. Example: after scale(2), translate(5,0) moves m_dx by 10
    // widget pixels.
    m_dx += tx * m_11 + ty * m_21;
    m_dy += ty * m_22 + tx * m_12;
    return *this;
}

// Narrowed to float, so precision beyond float is lost for callers of this accessor.
QVector2D XMatrix::get_translation() const { return QVector2D(float(m_dx), float(m_dy)); }

QTransform XMatrix::toTransform() const { return QTransform(m_11, m_12, m_21, m_22, m_dx, m_dy); }

} // namespace qel
