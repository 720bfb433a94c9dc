// The application event filter sees every event of the program, so its cost
// per event with logging off is what every event pays.

#include "qel/vistra/EventFilter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// A plain object whose eventFilter is QObject's: the floor to compare against.
class Bare : public QObject
{
};

// Nanoseconds per event for `events` calls through the virtual eventFilter.
double measure(QObject *filter, QObject *receiver, std::vector<QEvent> &pool, int events, int &swallowed)
{
    QElapsedTimer timer;
    timer.start();
    const size_t size = pool.size();
    for (int i = 0; i < events; ++i)
        swallowed += filter->eventFilter(receiver, &pool[static_cast<size_t>(i) % size]) ? 1 : 0;
    return double(timer.nsecsElapsed()) / events;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int events = argc > 1 ? std::atoi(argv[1]) : 1000000;

    // A mix of the types a running program sees most.
    std::vector<QEvent> pool;
    for (QEvent::Type type : {QEvent::MouseMove, QEvent::Paint, QEvent::Timer, QEvent::UpdateRequest,
             QEvent::HoverMove, QEvent::MetaCall, QEvent::Enter, QEvent::Leave})
        pool.emplace_back(type);
    QObject receiver;
    int swallowed = 0;

    Bare bare;
    measure(&bare, &receiver, pool, events, swallowed); // warm-up
    const double base = measure(&bare, &receiver, pool, events, swallowed);
    std::printf("%-38s %7.1f ns/event\n", "bare QObject::eventFilter", base);

    const auto report = [&](const char *what, qel::EventFilter &filter) {
        measure(&filter, &receiver, pool, events / 10, swallowed);
        const double ns = measure(&filter, &receiver, pool, events, swallowed);
        std::printf("%-38s %7.1f ns/event  ratio %5.2f\n", what, ns, ns / base);
    };

    for (int count : {0, 1, 3}) {
        qel::EventFilter filter;
        for (int i = 0; i < count; ++i) {
            // Filters like the application's key filter: a type test that rarely matches.
            const QEvent::Type wanted = i == 0 ? QEvent::KeyPress : static_cast<QEvent::Type>(QEvent::User + i);
            filter.add_general_filter(QStringLiteral("f%1").arg(i),
                [wanted](QObject *, QEvent *e) { return e->type() == wanted; });
        }
        char what[64];
        std::snprintf(what, sizeof what, "EventFilter, logging off, %d filters", count);
        report(what, filter);
    }

    qel::EventFilter listed;
    listed.setDebug(2);
    listed.set_whiteList({QEvent::KeyPress});
    listed.add_general_filter(QStringLiteral("key"), [](QObject *, QEvent *e) { return e->type() == QEvent::KeyPress; });
    report("EventFilter, white list {KeyPress}, 1 f", listed);

    std::printf("events per run: %d, swallowed: %d\n", events, swallowed);
    return 0;
}
