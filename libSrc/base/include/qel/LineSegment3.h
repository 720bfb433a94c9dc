#pragma once

// A segment in space between two points.

#include "qel/BaseExport.h"
#include "qel/Vector3.h"

#include <QString>

namespace qel {

class Line3;

class BASE_EXPORT LineSegment3
{
public:
    LineSegment3() = default;
    LineSegment3(const Vector3 &point1, const Vector3 &point2) : m_point1(point1), m_point2(point2) {}

    void set(const Vector3 &point1, const Vector3 &point2)
    {
        m_point1 = point1;
        m_point2 = point2;
    }
    const Vector3 &getPoint1() const { return m_point1; }
    const Vector3 &getPoint2() const { return m_point2; }
    Vector3 getPoint1Copy() const { return m_point1; }
    Vector3 getPoint2Copy() const { return m_point2; }
    float getDeltaX() const { return m_point2.getX() - m_point1.getX(); }
    float getDeltaY() const { return m_point2.getY() - m_point1.getY(); }
    float getDeltaZ() const { return m_point2.getZ() - m_point1.getZ(); }

    // Distance between the line through the segment and the given line.
    float getDistance(const Line3 &line) const;
    // The point of the segment's line nearest to the given line lies past
    // point 1 towards point 2 and no farther than point 2 (a foot on point 1
    // itself gives false).
    bool isFootOfPerpendicularInside(const Line3 &line) const;

    // "$-$, deltaX:$, deltaY:$, deltaZ:$"
    QString toString() const;

private:
    Vector3 m_point1;
    Vector3 m_point2;
};

} // namespace qel
