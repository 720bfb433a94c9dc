#pragma once

// A line in space: a position and a direction, stored as passed (never
// normalised or checked). Most work is done by static functions over vectors.
// Divisions are not guarded: parallel lines give non-finite distances and feet.

#include "qel/BaseExport.h"
#include "qel/Vector3.h"

#include <QString>

namespace qel {

class BASE_EXPORT Line3
{
public:
    Line3() = default;
    Line3(const Vector3 &position, const Vector3 &direction) : m_position(position), m_direction(direction) {}
    // Through the origin.
    explicit Line3(const Vector3 &direction) : m_position(Vector3::POINT_OF_ORIGIN), m_direction(direction) {}

    void set(const Vector3 &position, const Vector3 &direction)
    {
        m_position = position;
        m_direction = direction;
    }
    Vector3 getPosition() const { return m_position; }
    Vector3 getDirection() const { return m_direction; }
    const Vector3 &getDirectionAsReference() const { return m_direction; }

    // Distance between two lines: |d1 . (d2 x (p2 - p1))| / |d1 x d2|.
    static float getDistance(const Vector3 &p1, const Vector3 &d1, const Vector3 &p2, const Vector3 &d2);
    static float getDistance(const Line3 &a, const Line3 &b);
    float getDistance(const Line3 &other) const { return getDistance(*this, other); }
    // Distance of q from the line: |d x (q - p)| / |d|.
    static float getDistance(const Vector3 &p, const Vector3 &d, const Vector3 &q);
    float getDistance(const Vector3 &q) const { return getDistance(m_position, m_direction, q); }
    static float getDistanceByPoints(const Vector3 &p1, const Vector3 &p2, const Vector3 &q);

    // p + d * ((q - p) . d); expects a unit direction (logged at DEBUG
    // otherwise while GMath::CHECK_NORMALIZING is on).
    static Vector3 getFootOfPerpendicularByLine(const Vector3 &p, const Vector3 &d, const Vector3 &q);
    static Vector3 getFootOfPerpendicularByPoints(const Vector3 &p1, const Vector3 &p2, const Vector3 &q);
    // The unit vector from the line to the point.
    static Vector3 getNormal(const Vector3 &p, const Vector3 &d, const Vector3 &q);
    // The point of line a nearest to line b.
    static Vector3 getFootOfPerpendicular(const Line3 &a, const Line3 &b);
    // The intersection point, or Vector3::INVALID (logged) for parallel or
    // skew lines and zero directions.
    static Vector3 getIntersection(const Line3 &a, const Line3 &b);

    // Directions agree per component within the tolerance; positions are not compared.
    static bool is_collinear_by_tolerance(const Line3 &a, const Line3 &b, float tolerance);
    static bool is_collinear_equal(const Line3 &a, const Line3 &b);
    static bool is_collinear_nearly(const Line3 &a, const Line3 &b);

    // "position = $, direction = $"
    QString toString() const;

private:
    static Vector3 _getIntersectionInternally(int i, int j, int k, const Vector3 &pa, const Vector3 &alpha,
        const Vector3 &pb, const Vector3 &beta, float det);

    Vector3 m_position;
    Vector3 m_direction;
};

} // namespace qel
