// Every mouse move over a framework widget passes the router: its cost per
// event beside Qt's own delivery to a plain frame is what each move pays.

#include "qel/vistra/XPanel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QMouseEvent>

#include <cstdio>
#include <cstdlib>

namespace {

// Delivers one reused move event `events` times through sendEvent, which calls the receiver
// directly without the event queue, and returns the mean nanoseconds per event.
double measure(QWidget *receiver, int events)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), QPointF(110, 110), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < events; ++i)
        QCoreApplication::sendEvent(receiver, &move);
    return double(timer.nsecsElapsed()) / events;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Event count comes from the first argument, or one million by default.
    const int events = argc > 1 ? std::atoi(argv[1]) : 1000000;

    QFrame frame;
    frame.setMouseTracking(true);
    frame.resize(100, 100);
    // A warm-up run of a tenth of the count is discarded, so first-touch costs stay out of the
    // measured run.
    measure(&frame, events / 10);
    const double base = measure(&frame, events);
    std::printf("%-34s %7.1f ns/event\n", "plain QFrame", base);

    // Listeners add each event's x (10) to seen, and seen is printed at the end so their work
    // cannot be dropped as unused.
    long long seen = 0;
    // With 0 listeners the router's own cost is measured; with 5 the added per-listener cost
    // shows.
    for (int listeners : {0, 5}) {
        qel::XPanel panel(Qt::Vertical);
        panel.resize(100, 100);
        for (int i = 0; i < listeners; ++i)
            panel.listenerMouseMove += [&seen](const qel::XMouseEvent &e) { seen += e.pos().x(); };
        measure(&panel, events / 10);
        const double ns = measure(&panel, events);
        char what[64];
        std::snprintf(what, sizeof what, "XPanel, %d move listeners", listeners);
        // ratio is panel time over frame time: 150 ns against 50 ns prints 3.00.
        std::printf("%-34s %7.1f ns/event  ratio %5.2f\n", what, ns, ns / base);
    }
    std::printf("events per run: %d, listener sum: %lld\n", events, seen);
    return 0;
}
