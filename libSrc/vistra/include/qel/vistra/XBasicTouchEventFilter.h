#pragma once

#include "qel/XAtomic.h"
#include "qel/XEventListener.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XBasicTouchEvent.h"

#include <QObject>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <functional>
#include <vector>

class QTouchEvent;

namespace qel {

// The process-wide recogniser of one-finger swipes (up, right, down, left)
// within msTimeout. Install it on the watched widget (which must accept touch
// events) or on the application; it never swallows an event. GUI thread only;
// the atomic switches may be flipped from any thread.
class VISTRA_EXPORT XBasicTouchEventFilter : public QObject
{
public:
    // Made at the first call with its minimal point count; later arguments are ignored.
    static XBasicTouchEventFilter &get_instance(unsigned minPoints);

    static bool hasTouchDevice();

    void setOneFingerOnly(bool on) { m_oneFingerOnly = on; }
    bool isOneFingerOnly() const { return m_oneFingerOnly; }
    // A rectangle with width and height above 0 must contain the first and last point.
    void setRectValid(const QRect &r) { m_rectValid = r; }
    unsigned minPoints() const { return m_minPoints; }

    XEventListener<std::function<void(const XBasicTouchEvent &)>> listenerGesture;

    static std::uint64_t msTimeout;
    static XAtomic<bool> atomicEnableFilter;
    static XAtomic<bool> atomicDebugFlag;
    // Shared by every sequence; set again by each touch begin.
    static bool flagGestureValid;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void touchBegin(QObject *watched, QTouchEvent *e);
    void touchUpdate(QObject *watched, QTouchEvent *e);
    void touchEnd(QObject *watched, QTouchEvent *e);

private:
    explicit XBasicTouchEventFilter(unsigned minPoints);
    void appendFirstPoint(const QTouchEvent *e);

    std::vector<QPoint> m_points;
    std::uint64_t m_msStart = 0;
    unsigned m_minPoints = 0;
    bool m_oneFingerOnly = true;
    QRect m_rectValid;
};

} // namespace qel
