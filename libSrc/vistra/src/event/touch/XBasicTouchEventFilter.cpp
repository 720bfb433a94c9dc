/*
 * Qt event filter that turns a one-finger touch into a swipe gesture. Begin, Update and End each
 * append the position of their first touch point to m_points; Begin also clears the list and
 * starts the clock. On End the gesture is checked against the timeout, the minimum point count and
 * an optional valid rectangle. If it passes, the dominant direction from the first point to the
 * last is fired through listenerGesture. One shared instance comes from get_instance, and the
 * filter never consumes an event.
 */
#include "qel/vistra/XBasicTouchEventFilter.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/vistra/XTouchEvent.h"
#include "qel/vistra/XTouchPoints.h"

#include <QTouchEvent>

#include <cmath>
#include <cstdlib>

namespace qel {

// Only the first call's minPoints takes effect, because the function-local static is built once;
// later calls return the same object and ignore their argument.
XBasicTouchEventFilter &XBasicTouchEventFilter::get_instance(unsigned minPoints)
{
    // Lives until process exit; Qt removes a destroyed filter from its objects.
    static XBasicTouchEventFilter *instance = new XBasicTouchEventFilter(minPoints);
    return *instance;
}

XBasicTouchEventFilter::XBasicTouchEventFilter(unsigned minPoints) : m_minPoints(minPoints)
{
    atomicEnableFilter = true;
    atomicDebugFlag = false;
}

bool XBasicTouchEventFilter::hasTouchDevice()
{
    const bool has = XTouchEvent::hasTouchDevice();
    if (atomicDebugFlag)
        logDebug("XBasicTouchEventFilter::hasTouchDevice:$", has ? "true" : "false");
    return has;
}

bool XBasicTouchEventFilter::eventFilter(QObject *watched, QEvent *e)
{
    const QEvent::Type t = e->type();
    // Only the three touch event types are looked at; every other event passes through untouched.
    if (t != QEvent::TouchBegin && t != QEvent::TouchUpdate && t != QEvent::TouchEnd)
        return false;
    auto *te = static_cast<QTouchEvent *>(e);
    // The flag is read once, so the branch below acts on a single value even if another thread
    // changes the atomic during the call.
    const bool on = atomicEnableFilter;
    if (t == QEvent::TouchBegin) {
        if (on)
            touchBegin(watched, te);
        else
            logDebug("XBasicTouchEventFilter::eventFilter,disabled, touchBegin not used");
    } else if (t == QEvent::TouchUpdate) {
        if (on)
            touchUpdate(watched, te);
        else
            logDebug("XBasicTouchEventFilter::eventFilter,disabled, touchUpdate not used");
    } else {
        if (on)
            touchEnd(watched, te);
        else
            logDebug("XBasicTouchEventFilter::eventFilter,disabled, touchEnd not used");
    }
    // Returning false lets the watched object still receive the touch event; the filter only
    // observes it.
    return false;
}

// Only the first touch point of each event is recorded, and an event with no points adds nothing.
void XBasicTouchEventFilter::appendFirstPoint(const QTouchEvent *e)
{
    if (e->touchPoints().isEmpty())
        return;
    const QPointF p = e->touchPoints().first().pos();
    // Rounded in double and clamped: a far-off position must not overflow int.
    const auto toInt = [](qreal v) {
        const double r = std::round(v);
        // Values are clamped to the int range after rounding: 3e9 becomes 2147483647 and -2.6
        // rounds to -3.
        return r >= 2147483647.0 ? 2147483647 : r <= -2147483648.0 ? -2147483647 - 1 : static_cast<int>(r);
    };
    m_points.push_back(QPoint(toInt(p.x()), toInt(p.y())));
}

void XBasicTouchEventFilter::touchBegin(QObject *, QTouchEvent *e)
{
    // Every begin makes the gesture valid again and drops the old points. A multi-finger begin in
    // one-finger mode returns before m_msStart is set, and the gesture stays invalid until the
    // next begin.
    flagGestureValid = true;
    m_points.clear();
    const int count = e->touchPoints().size();
    if (m_oneFingerOnly && count > 1) {
        logWarn("XBasicTouchEventFilter::touchBegin, one finger allowed only !");
        flagGestureValid = false;
        return;
    }
    m_msStart = XTouchPoints::clock();
    appendFirstPoint(e);
    if (atomicDebugFlag)
        logDebug("XBasicTouchEventFilter::touchBegin, ms:$, listTouchPoints:$",
            format1000(static_cast<std::int64_t>(m_msStart)), count);
}

void XBasicTouchEventFilter::touchUpdate(QObject *, QTouchEvent *e)
{
    const int count = e->touchPoints().size();
    // A second finger during the move marks the whole gesture invalid, and touchEnd will then
    // reject it, but the points already collected stay in place.
    if (m_oneFingerOnly && count > 1) {
        logWarn("XBasicTouchEventFilter::touchUpdate, one finger allowed only !");
        flagGestureValid = false;
        return;
    }
    appendFirstPoint(e);
    if (atomicDebugFlag)
        logDebug("XBasicTouchEventFilter::touchUpdate, listTouchPoints:$", count);
}

void XBasicTouchEventFilter::touchEnd(QObject *, QTouchEvent *e)
{
    if (!flagGestureValid) {
        logWarn("XBasicTouchEventFilter::touchEnd, one finger allowed only ! - this event is not valid");
        return;
    }
    const int count = e->touchPoints().size();
    // A multi-finger end in one-finger mode fires nothing, even when the gesture was valid until
    // then.
    if (m_oneFingerOnly && count > 1) {
        logWarn("XBasicTouchEventFilter::touchEnd, one finger allowed only !");
        return;
    }
    appendFirstPoint(e);
    const std::uint64_t now = XTouchPoints::clock();
    if (atomicDebugFlag)
        logDebug("XBasicTouchEventFilter::touchEnd, ms:$, listTouchPoints:$", format1000(static_cast<std::int64_t>(now)),
            count);
    // Elapsed is measured from the begin that started this gesture; for example, a start at 1000
    // ms and an end at 1400 ms gives 400, which passes a 500 ms timeout.
    const std::uint64_t elapsed = now - m_msStart;
    if (elapsed > msTimeout) {
        logWarn("XBasicTouchEventFilter::touchEnd, gesture not valid, time bigger than timeout, $ > $", elapsed,
            msTimeout);
        return;
    }
    const std::size_t n = m_points.size();
    // The n == 0 test also covers m_minPoints of 0, so front() and back() below always have a
    // point to read.
    if (n < m_minPoints || n == 0) {
        logWarn("XBasicTouchEventFilter::touchEnd, too less points, minimal points for a gesture:$, but we have:$",
            m_minPoints, n);
        return;
    }
    if (atomicDebugFlag) {
        logDebug("XBasicTouchEventFilter::touchEnd, msDiff:$, arPoints.size():$",
            format1000(static_cast<std::int64_t>(elapsed)), n);
        logDebug("");
    }
    const QPoint first = m_points.front(), last = m_points.back();
    // The differences are taken in 64 bits because the clamped coordinates can reach the int
    // limits, where a plain int subtraction could overflow.
    const long long dx = static_cast<long long>(last.x()) - first.x();
    const long long dy = static_cast<long long>(last.y()) - first.y();
    unsigned direction;
    // The larger absolute axis decides the direction, and a tie goes to the vertical axis. Screen
    // y grows downward, so dy < 0 means TOP. From (10,100) to (80,60), dx is 70 and dy is -40,
    // which gives RIGHT; if first and last are the same point, the tie gives BOTTOM.
    if (std::llabs(dx) > std::llabs(dy))
        direction = dx < 0 ? XBasicTouchEvent::DIRECTION_LEFT : XBasicTouchEvent::DIRECTION_RIGHT;
    else
        direction = dy < 0 ? XBasicTouchEvent::DIRECTION_TOP : XBasicTouchEvent::DIRECTION_BOTTOM;
    const XBasicTouchEvent gesture(m_points, direction, elapsed);
    // An empty or zero-sized m_rectValid turns this check off. Otherwise both the first and the
    // last point must lie inside it, or no gesture is fired.
    if (m_rectValid.width() > 0 && m_rectValid.height() > 0) {
        if (!m_rectValid.contains(first) || !m_rectValid.contains(last))
            return;
    }
    listenerGesture.fire(gesture);
}

} // namespace qel
