#pragma once

// A segment in the plane between two points. Built with the flag false (or
// after setNotDefined) both points hold the not-defined mark of Vector2; a
// segment is defined when both points are.

#include "qel/BaseExport.h"
#include "qel/Vector2.h"

#include <QString>

namespace qel {

class BASE_EXPORT LineSegment2
{
public:
    LineSegment2() = default;
    LineSegment2(const Vector2 &point1, const Vector2 &point2) : m_point1(point1), m_point2(point2) {}
    explicit LineSegment2(bool defined)
    {
        if (!defined)
            setNotDefined();
    }
    // Point 1 = (x, y), point 2 = (0, 0).
    LineSegment2(float x, float y) : m_point1(x, y) {}

    void setNotDefined()
    {
        m_point1.setNotDefined();
        m_point2.setNotDefined();
    }
    bool isDefined() const { return m_point1.isDefined() && m_point2.isDefined(); }

    const Vector2 &getPoint1() const { return m_point1; }
    const Vector2 &getPoint2() const { return m_point2; }
    Vector2 getPoint1Copy() const { return m_point1; }
    Vector2 getPoint2Copy() const { return m_point2; }
    float getDeltaX() const { return m_point2.getX() - m_point1.getX(); }
    float getDeltaY() const { return m_point2.getY() - m_point1.getY(); }

    // "$-$, deltaX:$, deltaY:$", or "NOT DEFINED".
    QString toString() const;

private:
    Vector2 m_point1;
    Vector2 m_point2;
};

} // namespace qel
