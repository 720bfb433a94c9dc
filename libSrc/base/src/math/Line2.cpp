/*
 * Projects a point orthogonally onto a 2D line, given either as a location with a unit direction
 * or as two points, and formats a line as its location and direction.
 */
#include "qel/Line2.h"

#include "qel/Logger.h"
#include "qel/xformat.h"

namespace qel {

Vector2 Line2::getFootOfPerpendicularByLine(const Vector2 &location, const Vector2 &direction, const Vector2 &point)
{
    if (GMath::CHECK_NORMALIZING && !direction.isNormalized())
        logError("Line2::getFootOfPerpendicularByLine: The line direction vector with length $ is not normalized.",
            direction.getLength());
    // With location (0,0), direction (1,0) and point (3,4), t = 3 and the foot is (3,0).
    const float t = (point - location) * direction;
    return location + direction * t;
}

Vector2 Line2::getFootOfPerpendicularByPoints(const Vector2 &p1, const Vector2 &p2, const Vector2 &point)
{
    Vector2 d = p2 - p1;
    d.normalize(); // a zero direction stays zero, so the foot is p1
    return getFootOfPerpendicularByLine(p1, d, point);
}

QString Line2::toString() const
{
    return xformat("$ - $", m_location, m_direction);
}

} // namespace qel
