/*
 * Drives synthetic one-finger touch sequences through a QTest touch device into a widget that has
 * the shared XBasicTouchEventFilter instance installed, then checks which swipes the filter fires
 * and what it logs. The fixture swaps the filter's clock for a member the tests set, so durations
 * are exact, and it subscribes to listenerGesture to collect fired XBasicTouchEvent objects.
 * TouchWidget wraps each touch event it receives, so the tests can also compare the XTouchEvent
 * and XTouchPoints views with what the filter saw. The filter and device are process-wide, so
 * SetUp resets the filter's settings and TearDown undoes every global change before the next test.
 */
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/vistra/XBasicTouchEventFilter.h"
#include "qel/vistra/XTouchEvent.h"
#include "qel/vistra/XTouchPoints.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTest>
#include <QWidget>

#include <cstdint>
#include <vector>

using qel::XBasicTouchEvent;
using qel::XBasicTouchEventFilter;

namespace {

// Accepts every touch event and records them as wrappers see them.
class TouchWidget : public QWidget
{
public:
    TouchWidget()
    {
        // Without this attribute Qt delivers no touch events to the widget, and the filter would
        // see nothing either.
        setAttribute(Qt::WA_AcceptTouchEvents);
        resize(300, 300);
    }
    // Counts every TouchBegin, TouchUpdate and TouchEnd that gets past the filter, so tests can
    // check the filter passed them all on.
    int received = 0;
    qel::XTouchPoints paths;
    QStringList texts;

protected:
    bool event(QEvent *e) override
    {
        const auto t = e->type();
        // TouchCancel and other types fall through to QWidget::event and are not counted.
        if (t == QEvent::TouchBegin || t == QEvent::TouchUpdate || t == QEvent::TouchEnd) {
            ++received;
            qel::XTouchEvent wrapped(this, static_cast<QTouchEvent *>(e));
            paths.fromTouchEvent(wrapped);
            texts << wrapped.toString();
            // Accepting the TouchBegin is what makes Qt keep sending the rest of the sequence to
            // this widget.
            e->accept();
            return true;
        }
        return QWidget::event(e);
    }
};

// A touch widget on screen with the filter installed, a fake clock and the
// fired swipes collected. Every test leaves the process-wide switches as it found them.
class TouchFilter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedClock = qel::XTouchPoints::clock;
        // Every XTouchPoints timestamp now reads the fixture's now, so a swipe's duration is
        // exactly what swipe() sets.
        qel::XTouchPoints::clock = [this] { return now; };
        // The device is static, so it is made once and reused by every later test.
        if (device == nullptr)
            device = QTest::createTouchDevice();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, kit::kHangGuardMs));
        // The filter is a single shared instance, so a rectangle set by an earlier test would
        // persist. With an empty rectangle, the swipe tests that keep it still fire normally.
        filter().setRectValid(QRect());
        filter().setOneFingerOnly(true);
        w.installEventFilter(&filter());
        // The id is kept so TearDown can remove this listener, which captures this, before the
        // fixture is destroyed.
        id = filter().listenerGesture.add([this](const XBasicTouchEvent &e) { fired.push_back(e); });
    }
    void TearDown() override
    {
        filter().listenerGesture.remove(id);
        w.removeEventFilter(&filter());
        qel::XTouchPoints::clock = savedClock;
        // Restored because DisabledFilterLogsAndPassesEverythingOn switches the filter off.
        XBasicTouchEventFilter::atomicEnableFilter = true;
    }
    // Per FirstInstanceKeepsItsMinimum, the 5 only counts if this call creates the instance; later
    // arguments are ignored.
    static XBasicTouchEventFilter &filter() { return XBasicTouchEventFilter::get_instance(5); }

    // n points from a to b, evenly in time over ms.
    void swipe(QPoint a, QPoint b, int n, std::uint64_t ms)
    {
        for (int i = 0; i < n; ++i) {
            // n must be at least 2 or the division is by zero. Point i = 0 is a and point n - 1 is
            // b.
            const QPoint p = a + (b - a) * i / (n - 1);
            // Times run from 1000 to 1000 + ms. For n = 12 and ms = 300, point 11 is at 1300, so
            // the duration is 300.
            now = 1000 + ms * std::uint64_t(i) / std::uint64_t(n - 1);
            if (i == 0)
                QTest::touchEvent(&w, device).press(0, p, &w);
            else if (i == n - 1)
                QTest::touchEvent(&w, device).release(0, p, &w);
            else
                QTest::touchEvent(&w, device).move(0, p, &w);
        }
    }

    // Shared by all tests, because SetUp only creates it when it is still null.
    static QTouchDevice *device;
    std::uint64_t now = 0;
    std::function<std::uint64_t()> savedClock;
    TouchWidget w;
    std::vector<XBasicTouchEvent> fired;
    int id = 0;
};

QTouchDevice *TouchFilter::device = nullptr;

} // namespace

TEST_F(TouchFilter, SwipeRightFiresOnceAndEveryEventReachesTheWidget)
{
    EXPECT_TRUE(XBasicTouchEventFilter::hasTouchDevice());
    swipe({10, 100}, {200, 110}, 12, 300);
    ASSERT_EQ(fired.size(), 1u);
    // Direction 1 is the value that prints as RIGHT; TouchTexts shows 3 as LEFT.
    EXPECT_EQ(fired[0].direction, 1u);
    EXPECT_EQ(fired[0].toString(), "RIGHT");
    EXPECT_EQ(fired[0].duration, 300u);
    EXPECT_EQ(fired[0].points.size(), 12u);
    EXPECT_EQ(fired[0].points.front(), QPoint(10, 100));
    EXPECT_EQ(fired[0].points.back(), QPoint(200, 110));
    // All 12 events still reach the widget, so firing a gesture does not swallow the events.
    EXPECT_EQ(w.received, 12);
    EXPECT_EQ(w.paths.countPointArrays(), 1u);
    EXPECT_EQ(w.paths.touchLineFromFinger(0).toString(), "(10, 100) - (200, 110)");
    EXPECT_FALSE(w.paths.isTimedOut());
}

TEST_F(TouchFilter, RefusedSwipesLogWhyAndFireNothing)
{
    kit::LogCapture log;
    // A duration of 6000 exceeds the 5000 limit the filter logs, so this swipe is refused.
    swipe({10, 100}, {200, 110}, 12, 6000);
    EXPECT_TRUE(log.contains("XBasicTouchEventFilter::touchEnd, gesture not valid, time bigger than timeout, 6000 > 5000"));
    EXPECT_TRUE(w.paths.isTimedOut());
    // Only 3 points, fewer than the minimum of 5 the instance was made with.
    swipe({10, 100}, {200, 110}, 3, 100);
    EXPECT_TRUE(log.contains(
        "XBasicTouchEventFilter::touchEnd, too less points, minimal points for a gesture:5, but we have:3"));
    EXPECT_TRUE(fired.empty());
}

TEST_F(TouchFilter, SecondFingerInvalidatesTheSequence)
{
    kit::LogCapture log;
    now = 1000;
    // Both fingers go down in the TouchBegin itself.
    QTest::touchEvent(&w, device).press(0, {10, 100}, &w).press(1, {50, 50}, &w);
    QTest::touchEvent(&w, device).move(0, {100, 100}, &w).move(1, {60, 60}, &w);
    QTest::touchEvent(&w, device).release(0, {200, 100}, &w).release(1, {60, 60}, &w);
    EXPECT_TRUE(log.contains("XBasicTouchEventFilter::touchBegin, one finger allowed only !"));
    EXPECT_TRUE(log.contains("XBasicTouchEventFilter::touchEnd, one finger allowed only ! - this event is not valid"));
    // A second finger joining at an update.
    QTest::touchEvent(&w, device).press(0, {10, 100}, &w);
    // Here the second finger appears only in a TouchUpdate, which takes the filter's touchUpdate
    // path.
    QTest::touchEvent(&w, device).move(0, {100, 100}, &w).press(1, {50, 50}, &w);
    QTest::touchEvent(&w, device).release(0, {200, 100}, &w).release(1, {50, 50}, &w);
    EXPECT_TRUE(log.contains("XBasicTouchEventFilter::touchUpdate, one finger allowed only !"));
    EXPECT_EQ(log.count("one finger allowed only ! - this event is not valid"), 2);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(w.paths.countPointArrays(), 2u);
    // Index 5 is past the 2 recorded, so the result is empty and the call logs the range.
    EXPECT_TRUE(w.paths.pointsFromFinger(5).empty());
    EXPECT_TRUE(log.contains("XTouchPoints::pointsFromFinger - index '5' >= fingers:2"));
}

TEST_F(TouchFilter, DiagonalCountsAsVerticalAndValidRectNeedsBothEnds)
{
    // A 50/-50 diagonal at exactly 45 degrees is reported as TOP, and the next one, going
    // down-left, as BOTTOM.
    swipe({100, 100}, {150, 50}, 6, 100);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].toString(), "TOP");
    swipe({100, 100}, {50, 150}, 6, 100);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[1].toString(), "BOTTOM");
    filter().setRectValid(QRect(0, 0, 120, 120));
    // This swipe starts inside the 120x120 rectangle but ends outside it, so nothing fires.
    swipe({100, 100}, {200, 100}, 6, 100);
    EXPECT_EQ(fired.size(), 2u);
    // Both ends lie inside, so this swipe fires.
    swipe({110, 100}, {10, 100}, 6, 100);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[2].toString(), "LEFT");
}

TEST_F(TouchFilter, DisabledFilterLogsAndPassesEverythingOn)
{
    kit::LogCapture log;
    XBasicTouchEventFilter::atomicEnableFilter = false;
    swipe({10, 100}, {200, 110}, 6, 100);
    EXPECT_TRUE(log.contains("XBasicTouchEventFilter::eventFilter,disabled, touchBegin not used"));
    EXPECT_TRUE(log.contains("XBasicTouchEventFilter::eventFilter,disabled, touchUpdate not used"));
    EXPECT_TRUE(log.contains("XBasicTouchEventFilter::eventFilter,disabled, touchEnd not used"));
    EXPECT_TRUE(fired.empty());
    // When disabled, the filter logs each event and still lets all six reach the widget.
    EXPECT_EQ(w.received, 6);
}

TEST_F(TouchFilter, FirstInstanceKeepsItsMinimum)
{
    // The fixture made the instance with 5.
    EXPECT_EQ(&XBasicTouchEventFilter::get_instance(3), &XBasicTouchEventFilter::get_instance(8));
    // Asking with 8 still yields the minimum of 5 from the first creation.
    EXPECT_EQ(XBasicTouchEventFilter::get_instance(8).minPoints(), 5u);
}

TEST_F(TouchFilter, WrapperTextShowsModifiersStatesAndPoints)
{
    now = 1000;
    QTest::touchEvent(&w, device).press(0, {10, 20}, &w);
    QTest::touchEvent(&w, device).move(0, {12, 22}, &w);
    QTest::touchEvent(&w, device).release(0, {12, 22}, &w);
    ASSERT_EQ(w.texts.size(), 3);
    // Qt gives real touch points ids of its own choosing.
    QString begin = w.texts[0], end = w.texts[2];
    // Replaces Qt's own point ids so the strings can be compared.
    begin.replace(QRegularExpression("<\\d+>"), "<ID>");
    end.replace(QRegularExpression("<\\d+>"), "<ID>");
    // Each point prints as last position, then current position; on a press both are the same.
    EXPECT_EQ(begin, "BEGIN: Pressed TP[1] {<ID>(10,20, 10,20),}");
    EXPECT_EQ(end, "END: Released TP[1] {<ID>(12,22, 12,22),}");

    QList<QTouchEvent::TouchPoint> points;
    QTouchEvent::TouchPoint a(1), b(2);
    a.setPos(QPointF(1, 2));
    a.setLastPos(QPointF(0, 1));
    a.setState(Qt::TouchPointMoved);
    b.setPos(QPointF(5, 6));
    b.setLastPos(QPointF(5, 6));
    b.setState(Qt::TouchPointStationary);
    points << a << b;
    QTouchEvent e(QEvent::TouchUpdate, device, Qt::ShiftModifier | Qt::ControlModifier,
        Qt::TouchPointMoved | Qt::TouchPointStationary, points);
    qel::XTouchEvent x(&w, &e);
    EXPECT_TRUE(x.is_Update());
    EXPECT_TRUE(x.isShift() && x.isControl() && !x.isAlt() && x.hasModifiers());
    // The modifiers come first as a META block, then the event kind, then the point states; each
    // point prints as last position, then current position.
    EXPECT_EQ(x.toString(), "META { SHIFT CONTROL }UPDATE: Stationary |Moved TP[2] {<1>(0,1, 1,2),<2>(5,6, 5,6),}");
}
