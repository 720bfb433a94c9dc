// vistra.touch: a panel that draws each finger's path, its eight-way
// direction and the last swipe the process-wide filter recognised.
//   --replay   sends a recorded 12-point swipe to the right, so a screen
//              without touch shows one

#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XBasicTouchEventFilter.h"
#include "qel/vistra/XSingleFingerGesture.h"
#include "qel/vistra/XTouchEvent.h"
#include "qel/vistra/XTouchParameter.h"
#include "qel/vistra/XTouchPoints.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QTouchDevice>

namespace {

// Turns touch events into per-finger paths kept in m_paths and shows the last gesture reported by
// the shared XBasicTouchEventFilter; paintEvent draws everything from that stored state.
class TouchPanel : public QWidget
{
public:
    TouchPanel()
    {
        setAttribute(Qt::WA_AcceptTouchEvents);
        // The filter is the process-wide instance fetched with 5; the destructor fetches it the
        // same way to undo both the filter and the listener.
        qel::XBasicTouchEventFilter &filter = qel::XBasicTouchEventFilter::get_instance(5);
        installEventFilter(&filter);
        // The listener id is kept so the destructor can remove the lambda, which captures this and
        // must not outlive the panel.
        m_listener = filter.listenerGesture.add([this](const qel::XBasicTouchEvent &e) {
            m_swipe = e.toString() + QStringLiteral("  ") + QString::number(e.duration) + QStringLiteral(" ms");
            update();
        });
    }
    ~TouchPanel() override
    {
        qel::XBasicTouchEventFilter &filter = qel::XBasicTouchEventFilter::get_instance(5);
        filter.listenerGesture.remove(m_listener);
        removeEventFilter(&filter);
    }

protected:
    // Only TouchBegin, TouchUpdate and TouchEnd are handled here; all other events, mouse ones
    // included, go to QWidget.
    bool event(QEvent *e) override
    {
        const QEvent::Type t = e->type();
        if (t != QEvent::TouchBegin && t != QEvent::TouchUpdate && t != QEvent::TouchEnd)
            return QWidget::event(e);
        auto *touch = static_cast<QTouchEvent *>(e);
        m_paths.fromTouchEvent(qel::XTouchEvent(this, touch));
        // The paths stay drawn after the fingers have left; the count is of those still down.
        m_down = 0;
        // On TouchEnd m_down stays 0; otherwise each point not in the released state counts, e.g.
        // two fingers with one lifting gives 1.
        if (t != QEvent::TouchEnd) {
            for (const QTouchEvent::TouchPoint &point : touch->touchPoints())
                m_down += point.state() != Qt::TouchPointReleased ? 1 : 0;
        }
        update();
        // Accepting TouchBegin is what makes Qt keep delivering the updates and the end of this
        // touch sequence to the panel.
        e->accept();
        return true;
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor text = palette().color(QPalette::WindowText);
        p.setPen(text);
        int y = 20;
        p.drawText(10, y, QStringLiteral("Touch with one finger and swipe; fingers: %1").arg(m_down));
        // Fingers cycle through three colours, so finger 3 reuses finger 0's blue.
        static const QColor colours[] = {QColor(0x2a, 0x7a, 0xe2), QColor(0xe2, 0x5a, 0x2a), QColor(0x3a, 0xa0, 0x4a)};
        for (unsigned i = 0; i < m_paths.countPointArrays(); ++i) {
            const std::vector<QPoint> path = m_paths.pointsFromFinger(i);
            p.setPen(QPen(colours[i % 3], 3));
            for (std::size_t k = 1; k < path.size(); ++k)
                p.drawLine(path[k - 1], path[k]);
            qel::XSingleFingerGesture g;
            g.line = m_paths.touchLineFromFinger(i);
            // The direction is recomputed on every paint from the finger's line against the
            // panel's current rect, with default parameters.
            g.calcDirection(rect(), qel::XTouchParameter());
            p.setPen(text);
            y += 20;
            p.drawText(10, y, QStringLiteral("finger %1: %2  %3").arg(i).arg(g.line.toString(), g.toString()));
        }
        y += 20;
        p.drawText(10, y, QStringLiteral("last swipe: ") + (m_swipe.isEmpty() ? QStringLiteral("none") : m_swipe));
    }

private:
    qel::XTouchPoints m_paths;
    QString m_swipe;
    // Id returned by listenerGesture.add; the destructor passes it to remove.
    int m_listener = 0;
    int m_down = 0;
};

// Twelve points from (40, 160) to (400, 170) over about 300 ms, sent straight
// to the panel: the filter on it sees them as from a finger.
void replay(TouchPanel *panel)
{
    // Static so the device outlives the queued timers whose events point at it.
    static QTouchDevice device;
    device.setType(QTouchDevice::TouchScreen);
    for (int i = 0; i < 12; ++i) {
        // Event i fires at 100 + 27 i ms, so the last (i = 11) comes at 397 ms, about 300 ms after
        // the first; panel as context drops pending timers if it is destroyed first.
        QTimer::singleShot(100 + 27 * i, panel, [panel, i] {
            // x runs from 40 to 400 in 11 steps of about 32.7 pixels while y drifts from 160 to
            // 170.
            const QPointF pos(40 + 360.0 * i / 11, 160 + 10.0 * i / 11);
            // Every point has id 1, so all twelve form one finger; only the first is Pressed with
            // TouchBegin and only the last Released with TouchEnd.
            QTouchEvent::TouchPoint tp(1);
            tp.setPos(pos);
            tp.setScreenPos(panel->mapToGlobal(pos.toPoint()));
            tp.setLastPos(pos);
            const Qt::TouchPointState state =
                i == 0 ? Qt::TouchPointPressed : i == 11 ? Qt::TouchPointReleased : Qt::TouchPointMoved;
            tp.setState(state);
            const QEvent::Type type = i == 0 ? QEvent::TouchBegin : i == 11 ? QEvent::TouchEnd : QEvent::TouchUpdate;
            QTouchEvent e(type, &device, Qt::NoModifier, state, {tp});
            QApplication::sendEvent(panel, &e);
        });
    }
}

int touch(qel::KernelGUI &kernel)
{
    // On the stack, so its destructor runs after kernel.exec returns and detaches the listener and
    // filter then.
    TouchPanel panel;
    panel.setWindowTitle(QStringLiteral("vistra.touch"));
    panel.resize(480, 320);
    panel.show();
    if (kernel.hasKey(QStringLiteral("replay")))
        replay(&panel);
    return kernel.exec();
}

const qel::TestGuiContextAdder touchContext(
    touch, QStringLiteral("vistra.touch"), QStringLiteral("finger paths, directions and swipes; --replay"));

} // namespace
