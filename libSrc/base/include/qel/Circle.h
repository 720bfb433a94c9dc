#pragma once

// A circle in the plane: centre, radius, and the cap radius and cap height,
// which are only copied and printed. setRadius keeps the ratio pi / (2 r);
// kept on purpose: a default circle has radius 1 but ratio 0 until setRadius.

#include "qel/BaseExport.h"
#include "qel/Vector2.h"

#include <QString>

namespace qel {

class BASE_EXPORT Circle
{
public:
    Circle() = default;

    void setCenter(const Vector2 &center) { m_center = center; }
    // Radius r and ratio pi / (r + r); a zero radius gives an infinite ratio.
    float setRadius(float r)
    {
        m_radius = r;
        m_piDiameterRatio = GMath::PI / (r + r);
        return r;
    }
    Vector2 getCenter() const { return m_center; }
    float getRadius() const { return m_radius; }
    float getPiDiameterRatio() const { return m_piDiameterRatio; }

    // "vCenter:$, radius:$, capRadius:$, capHeight:$, piDiameterRatio:$"
    QString toString() const;

private:
    void computePiDiameterRatio() { m_piDiameterRatio = GMath::PI / (m_radius * 2.0f); }

    Vector2 m_center;
    float m_radius = 1.0f;
    float m_capRadius = 1.0f;
    float m_capHeight = 1.0f;
    float m_piDiameterRatio = 0.0f;
};

} // namespace qel
