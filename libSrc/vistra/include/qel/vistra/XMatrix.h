#pragma once

#include "qel/vistra/VistraExport.h"

#include <QPointF>
#include <QTransform>
#include <QVector2D>

namespace qel {

// A 2D affine matrix (m11 m12 / m21 m22 / dx dy), identity when made. rotate,
// scale and translate act in the matrix's local coordinate system, the way Qt's
// matrices compose: the operation named last is applied to a point first.
// Painting and inversion go through QTransform.
class VISTRA_EXPORT XMatrix
{
public:
    XMatrix() = default;
    XMatrix(double m11, double m12, double m21, double m22, double dx, double dy);

    // Degrees, counter-clockwise in a y-up system (clockwise on screen).
    XMatrix &rotate(double degrees);
    XMatrix &scale(double factor);
    XMatrix &scale(double sx, double sy);
    XMatrix &translate(const QPointF &offset);
    XMatrix &translate(const QVector2D &offset);
    XMatrix &translate(double tx, double ty);

    double get_scale_x() const { return m_11; }
    double get_scale_y() const { return m_22; }
    QVector2D get_translation() const;

    QTransform toTransform() const;

private:
    double m_11 = 1.0;
    double m_12 = 0.0;
    double m_21 = 0.0;
    double m_22 = 1.0;
    double m_dx = 0.0;
    double m_dy = 0.0;
};

} // namespace qel
