// Measures the cost of the framework's thread hand-overs against bare Qt:
//  1. a worker toggles a flag word with emit-changes on while the GUI loop
//     runs: peak number of queued GUI deliveries and time to drain them;
//  2. latency from handing work to the global pool to the body running:
//     XThreadPool::start_global / start_function_global against QThreadPool::start.

#include "qel/AtomicBits.h"
#include "qel/Kernel.h"
#include "qel/XLightweightThread.h"
#include "qel/XThreadPool.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A QCoreApplication that is also a qel::Kernel, so the framework's event handling runs inside the
// same Qt loop that the benchmarks pump by hand.
class BenchApplication : public QCoreApplication, public qel::Kernel
{
public:
    BenchApplication(int &argc, char **argv)
        : QCoreApplication(argc, argv)
        , qel::Kernel(argc, argv, environ, false)
    {
    }
    // Every event is handed to filterQelEvents first and then goes on to Qt's own delivery.
    bool notify(QObject *receiver, QEvent *event) override
    {
        filterQelEvents(receiver, event);
        return QCoreApplication::notify(receiver, event);
    }
    QString toString() const override { return QStringLiteral("BenchApplication"); }
};

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

void toggleBench(int toggles)
{
    qel::AtomicBits bits;
    bits.setEmitChanges(true);
    // posted counts listenerChanged calls and delivered counts listenerGui calls, and their
    // difference is read as the number of GUI deliveries still queued.
    std::atomic<long> posted{0};
    std::atomic<long> delivered{0};
    long peak = 0;
    bits.listenerChanged.add(
        [&posted](const qel::BitFlags<unsigned int> &, const qel::BitFlags<unsigned int> &) { ++posted; });
    bits.listenerGui.add([&delivered](qel::AtomicBits &) { ++delivered; });

    std::atomic<bool> workerDone{false};
    const Clock::time_point start = Clock::now();
    std::thread worker([&] {
        for (int i = 0; i < toggles; ++i) {
            bits.toggleFlag(0x1);
            // The backlog is sampled only every 256 toggles (i = 0, 256, 512, …), so sampling
            // costs little next to the toggling; peak is written only by the worker until the
            // join.
            if ((i & 255) == 0)
                peak = std::max(peak, posted.load() - delivered.load());
        }
        workerDone = true;
    });
    // The GUI thread keeps processing events while the worker runs, so deliveries drain at the
    // same time and the sampled peak reflects a live backlog.
    while (!workerDone.load())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const Clock::time_point workerEnd = Clock::now();
    worker.join();
    peak = std::max(peak, posted.load() - delivered.load());
    // sendPostedEvents flushes what is already queued, then processEvents waits up to 5 ms for
    // more, until the delivery count reaches the toggle count.
    while (delivered.load() < toggles) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const Clock::time_point drained = Clock::now();
    std::printf("toggle: %d changes with emit-changes on, worker %.1f ms (%.0f ns/change)\n", toggles,
        ms(workerEnd - start), ms(workerEnd - start) * 1e6 / toggles);
    std::printf("toggle: peak queued GUI deliveries %ld, drain after worker end %.1f ms, total %.1f ms "
                "(%.0f ns/delivery)\n",
        peak, ms(drained - workerEnd), ms(drained - start), ms(drained - start) * 1e6 / toggles);
}

struct Stats
{
    double median, p90, mean;
};

// v is taken by value, so sorting leaves the caller's vector alone; with 2000 values the median is
// v[1000] and p90 is v[1800], and v must not be empty.
Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v)
        sum += x;
    return {v[v.size() / 2], v[v.size() * 9 / 10], sum / v.size()};
}

class StampThread : public qel::XLightweightThread
{
public:
    std::atomic<long long> ranAt{0};

protected:
    // A zero ranAt means the body has not run yet, so callers reset it to 0 before each start.
    void runCustom() override { ranAt = Clock::now().time_since_epoch().count(); }
};

// One hand-over: returns microseconds from the start call to the body.
template <typename Start>
double once(Start startOne)
{
    std::atomic<long long> ranAt{0};
    const long long t0 = Clock::now().time_since_epoch().count();
    startOne(ranAt);
    while (ranAt.load() == 0)
        std::this_thread::yield();
    const double us = (ranAt.load() - t0) / 1000.0;
    // Waiting for the pool to finish keeps one hand-over's task from overlapping the next
    // measurement.
    QThreadPool::globalInstance()->waitForDone();
    return us;
}

long long stamp()
{
    return Clock::now().time_since_epoch().count();
}

void latencyBench(int rounds)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    StampThread lw;
    StampThread lwl;
    std::atomic<int> reports{0};
    lwl.listenerStarted.add([&reports] { ++reports; });
    // lwl differs from lw only in its enabled started listener, so the last printed line shows
    // what that listener adds.
    lwl.prepareListener(true);
    lwl.enableListener(true);

    auto bare = [pool](std::atomic<long long> &r) { pool->start([&r] { r = stamp(); }); };
    auto fn = [](std::atomic<long long> &r) { qel::XThreadPool::start_function_global([&r] { r = stamp(); }); };
    // The same StampThread is reused every round: reuse, clear its stamp, start it on the global
    // pool, spin until it stamps, then copy the stamp into r so once() sees it.
    auto light = [](StampThread &t) {
        return [&t](std::atomic<long long> &r) {
            t.reuse();
            t.ranAt = 0;
            qel::XThreadPool::start_global(&t, false);
            while (t.ranAt.load() == 0)
                std::this_thread::yield();
            r = t.ranAt.load();
        };
    };
    auto lwStart = light(lw);
    auto lwlStart = light(lwl);

    // These warm-up results are discarded.
    for (int i = 0; i < 200; ++i) // warm the pool's threads
        once(bare);
    // The four forms take turns, so a busy machine affects them alike.
    std::vector<double> vBare, vFn, vLw, vLwl;
    for (int i = 0; i < rounds; ++i) {
        vBare.push_back(once(bare));
        vFn.push_back(once(fn));
        vLw.push_back(once(lwStart));
        vLwl.push_back(once(lwlStart));
        // Every 64 rounds, events posted to this thread are flushed so they do not pile up until
        // the end.
        if ((i & 63) == 0)
            QCoreApplication::sendPostedEvents();
    }
    QCoreApplication::sendPostedEvents();
    const Stats sBare = stats(vBare);

    // ratio divides each form's median by the bare Qt median, so 12 us against 8 us prints 1.50.
    auto line = [&sBare](const char *name, const Stats &s) {
        std::printf("latency: %-34s median %6.1f us  p90 %6.1f us  mean %6.1f us  ratio %.2f\n", name, s.median,
            s.p90, s.mean, s.median / sBare.median);
    };
    std::printf("latency: %d rounds each, start to body on the global pool (%d threads)\n", rounds,
        pool->maxThreadCount());
    line("QThreadPool::start (bare Qt)", sBare);
    line("XThreadPool::start_function_global", stats(vFn));
    line("XThreadPool::start_global", stats(vLw));
    line("start_global, listener enabled", stats(vLwl));
}

} // namespace

int main(int argc, char **argv)
{
    // Line buffering makes each result line appear as soon as it is printed, even when output goes
    // to a pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    BenchApplication app(argc, argv);
    int toggles = 1000000;
    int rounds = 2000;
    // atoi yields 0 for text that is not a number.
    if (argc > 1)
        toggles = std::atoi(argv[1]);
    if (argc > 2)
        rounds = std::atoi(argv[2]);
    toggleBench(toggles);
    latencyBench(rounds);
    return 0;
}
