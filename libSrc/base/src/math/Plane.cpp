/*
 * Plane operations on a position and a normal: unsigned and signed point distances, intersection
 * with a line, a normal from two spanning vectors, and projection of one vector off another.
 */
#include "qel/Plane.h"

#include "qel/Line3.h"
#include "qel/xformat.h"

namespace qel {

float Plane::getDistance(const Vector3 &position, const Vector3 &normal, const Vector3 &q)
{
    // Dividing by the normal's length allows a non-unit normal; e.g. position at the origin,
    // normal (0,0,2) and q (1,1,3) give |6| / 2 = 3.
    return GMath::abs((q - position) * normal) / normal.getLength();
}

float Plane::getDistanceDirected(const Vector3 &position, const Vector3 &normal, const Vector3 &q)
{
    return ((q - position) * normal) / normal.getLength();
}

Vector3 Plane::getIntersection(const Vector3 &position, const Vector3 &normal, const Vector3 &p, const Vector3 &d)
{
    // t solves (p + t·d − position)·normal = 0; a direction parallel to the plane gives a zero
    // divisor.
    const float t = ((position - p) * normal) / (d * normal);
    return p + d * t;
}

Vector3 Plane::getIntersection(const Line3 &line) const
{
    return getIntersection(m_position, m_normal, line.getPosition(), line.getDirectionAsReference());
}

Vector3 Plane::getNormal(const Vector3 &u, const Vector3 &v)
{
    return (u % v).normalize();
}

Vector3 Plane::getProjectedVector(const Vector3 &a, const Vector3 &b)
{
    // (a × b) × a equals |a|² times the part of b perpendicular to a.
    return (a % b) % a;
}

QString Plane::toString() const
{
    return xformat("$, $", m_position, m_normal);
}

} // namespace qel
