/*
 * Holds one swipe's recorded points, its direction as a number from the enum and its duration,
 * with one test per direction and text forms of the event and its points.
 */
#pragma once

#include "qel/vistra/VistraExport.h"

#include <QPoint>
#include <QString>

#include <cstdint>
#include <vector>

namespace qel {

// A recognised one-finger swipe.
class VISTRA_EXPORT XBasicTouchEvent
{
public:
    enum DIRECTION { DIRECTION_TOP = 0, DIRECTION_RIGHT = 1, DIRECTION_BOTTOM = 2, DIRECTION_LEFT = 3 };

    XBasicTouchEvent() = default;
    // The point list is taken by value and moved in, so passing a temporary copies nothing.
    XBasicTouchEvent(std::vector<QPoint> points, unsigned direction, std::uint64_t duration)
        : points(std::move(points)), direction(direction), duration(duration)
    {
    }

    bool isTop() const { return direction == DIRECTION_TOP; }
    bool isRight() const { return direction == DIRECTION_RIGHT; }
    bool isBottom() const { return direction == DIRECTION_BOTTOM; }
    bool isLeft() const { return direction == DIRECTION_LEFT; }

    QString toString() const;
    // "[n] {x/y, ...}"; ten or more points show the first and last five.
    QString toStringPoints() const;

    std::vector<QPoint> points;
    // Kept as unsigned rather than DIRECTION, so a value above 3 makes all four tests false.
    unsigned direction = DIRECTION_TOP;
    std::uint64_t duration = 0;
};

} // namespace qel
