/*
 * Tracks a drag from a fixed start point: dx/dy hold the total offset from ptStart, and
 * dxLast/dyLast hold the step since the previous point.
 */
#include "qel/vistra/XMouseDelta.h"

#include "qel/xformat.h"
#include "qel/vistra/XMouseEvent.h"

namespace qel {

void XMouseDelta::reset()
{
    dx = dy = dxLast = dyLast = 0;
    valid = false;
}

// The first call after reset only records ptStart. Example: start (10,10), then (15,10) gives dx 5
// and dxLast 5; then (18,10) gives dx 8 and dxLast 3. Axes not selected by which keep their old
// deltas.
void XMouseDelta::fromPoint(const QPoint &p, DELTAS which)
{
    if (!valid) {
        ptStart = p;
        valid = true;
        return;
    }
    pt = p;
    if (which == DELTA_X || which == DELTA_XY) {
        const int next = p.x() - ptStart.x();
        dxLast = next - dx;
        dx = next;
    }
    if (which == DELTA_Y || which == DELTA_XY) {
        const int next = p.y() - ptStart.y();
        dyLast = next - dy;
        dy = next;
    }
}

void XMouseDelta::fromMouse(const XMouseEvent &e, DELTAS which) { fromPoint(e.pos(), which); }

Vector2 XMouseDelta::getPoint() const { return Vector2(static_cast<float>(pt.x()), static_cast<float>(pt.y())); }

Vector2 XMouseDelta::getPointLast() const
{
    return Vector2(static_cast<float>(pt.x() - dxLast), static_cast<float>(pt.y() - dyLast));
}

LineSegment2 XMouseDelta::getLineSegment() const
{
    if (!hasDragData())
        return LineSegment2(false);
    return LineSegment2(getPointLast(), getPoint());
}

QString XMouseDelta::toString() const
{
    return xformat("XMouseDelta, ptStart ($,$), pt ($,$) dx:$, dy:$, dxLast:$, dyLast:$", ptStart.x(), ptStart.y(),
        pt.x(), pt.y(), dx, dy, dxLast, dyLast);
}

} // namespace qel
