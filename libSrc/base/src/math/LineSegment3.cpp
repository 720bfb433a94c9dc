/*
 * Relates a 3D segment to an infinite line: the distance between the segment's supporting line and
 * that line, and whether the point closest to the line lies on the segment.
 */
#include "qel/LineSegment3.h"

#include "qel/Line3.h"
#include "qel/xformat.h"

namespace qel {

float LineSegment3::getDistance(const Line3 &line) const
{
    return Line3::getDistance(m_point1, m_point2 - m_point1, line.getPosition(), line.getDirectionAsReference());
}

bool LineSegment3::isFootOfPerpendicularInside(const Line3 &line) const
{
    const Vector3 d = m_point2 - m_point1;
    const float segmentLength = d.getLength();
    const Vector3 u = d.getNormal();
    const Vector3 foot = Line3::getFootOfPerpendicular(Line3(m_point1, u), line);
    const Vector3 v = foot - m_point1;
    const float footDistance = v.getLength();
    const Vector3 w = v.getNormal();
    // The foot counts as inside when it lies in the segment's direction from point1 and no farther
    // away than the segment's length.
    return u.isNearly(w, 1e-5f) && segmentLength >= footDistance;
}

QString LineSegment3::toString() const
{
    return xformat("$-$, deltaX:$, deltaY:$, deltaZ:$", m_point1, m_point2, getDeltaX(), getDeltaY(), getDeltaZ());
}

} // namespace qel
