/*
 * Records one path per finger while a multi-touch gesture runs. Paths are keyed by Qt's touch
 * point id, m_order keeps the ids in the order they first appeared, and msStart and msEnd time the
 * gesture. Callers pick a finger by its position in that order, to get its points or a line from
 * its first point to its last.
 */
#include "qel/vistra/XTouchPoints.h"

#include "qel/Logger.h"
#include "qel/vistra/XTouchEvent.h"

namespace qel {

void XTouchPoints::clear()
{
    msStart = msEnd = clock();
    m_paths.clear();
    m_order.clear();
    m_ids.clear();
}

// A begin event starts a new recording. Each point is appended to its finger's path with its pixel
// position truncated, a new id is added to m_order only once thanks to m_ids, and an end event
// stamps msEnd.
void XTouchPoints::fromTouchEvent(const XTouchEvent &e)
{
    if (e.is_Begin())
        clear();
    for (const QTouchEvent::TouchPoint &tp : e.touchPoints()) {
        const int id = tp.id();
        if (!m_ids.contains(id)) {
            m_order.push_back(id);
            m_ids.insert(id);
        }
        const QPointF p = tp.pos();
        m_paths[id].push_back(QPoint(static_cast<int>(p.x()), static_cast<int>(p.y())));
    }
    if (e.is_End())
        msEnd = clock();
}

// The index counts fingers in the order they first appeared. An index out of range is logged and
// gives an empty vector; otherwise the path is returned by value.
std::vector<QPoint> XTouchPoints::pointsFromFinger(unsigned index)
{
    if (index >= countPointArrays()) {
        logWarn("XTouchPoints::pointsFromFinger - index '$' >= fingers:$", index, countPointArrays());
        return {};
    }
    return m_paths[m_order[index]];
}

// The line runs from the finger's first recorded point to its last. An unknown finger, or a path
// with fewer than two points, gives a default XTouchLine.
XTouchLine XTouchPoints::touchLineFromFinger(unsigned index)
{
    if (index >= countPointArrays())
        return XTouchLine();
    const std::vector<QPoint> &path = m_paths[m_order[index]];
    if (path.size() < 2)
        return XTouchLine();
    return XTouchLine(path.front(), path.back());
}

} // namespace qel
