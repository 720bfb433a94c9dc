#pragma once

// A line in the plane: a location and a direction, stored as passed (never
// normalised or checked).

#include "qel/BaseExport.h"
#include "qel/Vector2.h"

#include <QString>

namespace qel {

class BASE_EXPORT Line2
{
public:
    Line2() = default;
    Line2(const Vector2 &location, const Vector2 &direction) : m_location(location), m_direction(direction) {}

    Vector2 getLocation() const { return m_location; }
    Vector2 getDirection() const { return m_direction; }

    // The foot of the perpendicular from the point onto the line. Expects a
    // unit direction: another length is logged (ERROR) while
    // GMath::CHECK_NORMALIZING is on, and used as it is.
    static Vector2 getFootOfPerpendicularByLine(const Vector2 &location, const Vector2 &direction, const Vector2 &point);
    // The same for the line through p1 and p2; p1 == p2 gives p1.
    static Vector2 getFootOfPerpendicularByPoints(const Vector2 &p1, const Vector2 &p2, const Vector2 &point);

    // "$ - $" with location and direction.
    QString toString() const;

private:
    Vector2 m_location;
    Vector2 m_direction;
};

} // namespace qel
