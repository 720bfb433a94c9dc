// Texts handed to the list box from worker threads must reach the list at
// nearly the cost of adding them on the GUI thread, and the GUI thread must
// stay responsive meanwhile. Measures the time until all rows exist and the
// longest gap a 5 ms timer sees on the GUI thread, for the list box fed from
// 4 threads and for QListWidget::addItems of the same texts (with Qt's
// default single-pass layout, and with the batched layout the box uses).
//   bench_listbox [texts]   (default 100000)

#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XListBox.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

struct Result
{
    double totalMs = 0;
    double longestGapMs = 0;
};

// The longest time between two ticks of a 5 ms timer on the GUI thread.
class GapWatch
{
public:
    GapWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_clock.nsecsElapsed() / 1e6);
            m_clock.restart();
        });
        m_timer.setTimerType(Qt::PreciseTimer);
        m_clock.start();
        m_timer.start(5);
    }
    // A gap still open at the end counts too.
    double longestMs() const { return std::max(m_longest, m_clock.nsecsElapsed() / 1e6); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_longest = 0;
};

Result runListBox(const QStringList &texts)
{
    qel::XListBox box;
    box.resize(300, 400);
    box.show();
    QCoreApplication::processEvents();
    std::atomic<bool> go{false};
    std::vector<std::thread> workers;
    const int threads = 4;
    const int per = texts.size() / threads;
    for (int t = 0; t < threads; ++t) {
        const int from = t * per;
        const int to = t == threads - 1 ? texts.size() : from + per;
        workers.emplace_back([&box, &texts, &go, from, to] {
            while (!go)
                std::this_thread::yield();
            for (int i = from; i < to; ++i)
                box.addStringItemThreadSafe(texts[i]);
        });
    }
    GapWatch watch;
    QElapsedTimer clock;
    clock.start();
    go = true;
    while (box.count() < texts.size())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    Result r;
    r.totalMs = clock.nsecsElapsed() / 1e6;
    r.longestGapMs = watch.longestMs();
    for (std::thread &w : workers)
        w.join();
    return r;
}

Result runAddItems(const QStringList &texts, QListView::LayoutMode mode)
{
    QListWidget list;
    list.setLayoutMode(mode);
    list.resize(300, 400);
    list.show();
    QCoreApplication::processEvents();
    GapWatch watch;
    QElapsedTimer clock;
    clock.start();
    list.addItems(texts);
    list.scrollToBottom();
    Result r;
    r.totalMs = clock.nsecsElapsed() / 1e6;
    QCoreApplication::processEvents();
    r.longestGapMs = watch.longestMs();
    return r;
}

Result median(std::vector<Result> runs)
{
    std::sort(runs.begin(), runs.end(), [](const Result &a, const Result &b) { return a.totalMs < b.totalMs; });
    Result m = runs[runs.size() / 2];
    std::vector<double> gaps;
    for (const Result &r : runs)
        gaps.push_back(r.longestGapMs);
    std::sort(gaps.begin(), gaps.end());
    m.longestGapMs = gaps[gaps.size() / 2];
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    int qtArgc = 1;
    qel::KernelGUI app(qtArgc, argv, environ, false);
    QStringList texts;
    texts.reserve(count);
    for (int i = 0; i < count; ++i)
        texts << QStringLiteral("/usr/share/doc/package-%1/changelog.Debian.gz").arg(i);

    std::vector<Result> ours, theirs, batched;
    for (int run = 0; run < 3; ++run) {
        ours.push_back(runListBox(texts));
        theirs.push_back(runAddItems(texts, QListView::SinglePass));
        batched.push_back(runAddItems(texts, QListView::Batched));
    }
    const Result a = median(ours);
    const Result b = median(theirs);
    const Result c = median(batched);
    std::printf("%d texts, median of 3 runs\n", count);
    std::printf("  list box, 4 threads, any-thread add : %8.1f ms until all rows, longest GUI gap %6.1f ms\n",
        a.totalMs, a.longestGapMs);
    std::printf("  QListWidget::addItems on GUI thread : %8.1f ms,                 longest GUI gap %6.1f ms\n",
        b.totalMs, b.longestGapMs);
    std::printf("  the same, batched layout as the box : %8.1f ms,                 longest GUI gap %6.1f ms\n",
        c.totalMs, c.longestGapMs);
    std::printf("  ratio list box / addItems           : %8.2f (batched layout: %.2f)\n", a.totalMs / b.totalMs,
        a.totalMs / c.totalMs);
    return 0;
}
