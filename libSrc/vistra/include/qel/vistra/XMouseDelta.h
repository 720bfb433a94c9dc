#pragma once

#include "qel/LineSegment2.h"
#include "qel/Vector2.h"
#include "qel/vistra/VistraExport.h"

#include <QPoint>
#include <QString>

namespace qel {

class XMouseEvent;

// Follows a drag: the distance of the current point from the first point after
// a reset, and the change made by the latest update, per axis.
class VISTRA_EXPORT XMouseDelta
{
public:
    // Which components an update changes.
    enum DELTAS { DELTA_Y = 1, DELTA_X = 2, DELTA_XY = 4 };

    XMouseDelta() = default;

    // Clears the deltas and the start point; the points keep their values.
    void reset();
    // The first point after a reset becomes the start point and changes no delta.
    void fromPoint(const QPoint &p, DELTAS which);
    void fromMouse(const XMouseEvent &e, DELTAS which);

    bool hasData() const { return valid && (dx != 0 || dy != 0); }
    bool hasDataX() const { return valid && dx != 0; }
    bool hasDataY() const { return valid && dy != 0; }
    bool hasDragData() const { return valid && (dxLast != 0 || dyLast != 0); }

    QPoint pointDelta() const { return QPoint(dx, dy); }
    Vector2 getPoint() const;
    // The point before the latest update.
    Vector2 getPointLast() const;
    // From the point before the latest update to the current one; a segment
    // with undefined ends without drag data.
    LineSegment2 getLineSegment() const;

    QString toString() const;

    int dx = 0;
    int dy = 0;
    int dxLast = 0;
    int dyLast = 0;
    QPoint pt;
    QPoint ptStart;
    bool valid = false;
};

} // namespace qel
