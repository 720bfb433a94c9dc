#pragma once

// A plane: one of its points and its normal, stored as passed (the normal is
// not normalised). Divisions are not guarded: a zero normal or a line
// parallel to the plane gives non-finite results.

#include "qel/BaseExport.h"
#include "qel/Vector3.h"

#include <QString>

namespace qel {

class Line3;

class BASE_EXPORT Plane
{
public:
    Plane() = default;
    Plane(const Vector3 &position, const Vector3 &normal) : m_position(position), m_normal(normal) {}

    Vector3 getPosition() const { return m_position; }
    Vector3 getNormal() const { return m_normal; }

    // |(q - position) . normal| / |normal|
    static float getDistance(const Vector3 &position, const Vector3 &normal, const Vector3 &q);
    // Signed: positive on the side the normal points to.
    static float getDistanceDirected(const Vector3 &position, const Vector3 &normal, const Vector3 &q);
    // Where the line p + d t meets the plane.
    static Vector3 getIntersection(const Vector3 &position, const Vector3 &normal, const Vector3 &p, const Vector3 &d);
    Vector3 getIntersection(const Line3 &line) const;
    // normalize(u x v)
    static Vector3 getNormal(const Vector3 &u, const Vector3 &v);
    // (a x b) x a: for a unit normal a, b without its component along a.
    static Vector3 getProjectedVector(const Vector3 &a, const Vector3 &b);

    // "$, $" with position and normal.
    QString toString() const;

private:
    Vector3 m_position;
    Vector3 m_normal;
};

} // namespace qel
