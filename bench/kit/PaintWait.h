#pragma once

// Paint timing for the GUI benchmarks: count the paints a viewport receives
// and spin the event loop until a new one has arrived.

#include <QApplication>
#include <QEvent>
#include <QObject>

namespace benchkit {

class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Bounded, so a view that never repaints ends the wait instead of the run.
inline void waitForPaint(PaintCounter &counter, int before)
{
    for (int i = 0; i < 10000 && counter.paints == before; ++i)
        QApplication::processEvents();
}

} // namespace benchkit
