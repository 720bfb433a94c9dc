// 8 threads each start and stop 8000 timing slots; ns per start/stop pair
// against a bare QElapsedTimer start / nsecsElapsed pair on the same threads,
// and the resident memory of the collector's records.

#include "qel/XTimeStats.h"

#include <QElapsedTimer>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Reads the VmRSS line of /proc/self/status. substr(6) drops "VmRSS:", and stol skips the leading
// blanks and stops before " kB", so the value is in KiB. If no such line is found, for example
// without /proc, it returns -1.
long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

template <typename F>
double runThreads(int threads, F body)
{
    // ready and go form a start barrier. Each thread counts itself in and then spins until go is
    // set, so thread creation falls outside the timed interval.
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            ++ready;
            while (!go.load()) {
            }
            body(t);
        });
    // The main thread spins until all threads are ready. The clock starts here and stops after the
    // last join, so the result is wall time across all threads together.
    while (ready.load() < threads) {
    }
    const auto start = std::chrono::steady_clock::now();
    go = true;
    for (std::thread &t : pool)
        t.join();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main()
{
    const int threads = 8;
    const int perThread = 8000;
    const long before = residentKiB();
    // The collector is sized for 65536 records, and 8 threads × 8000 slots = 64000 fit within
    // that. The residentKiB readings before and after show what the collector reserves at
    // creation.
    qel::XTimeStats stats(65536);
    const long reserved = residentKiB();

    const QString name = QStringLiteral("bench slot");
    double ours = 1e9;
    double bare = 1e9;
    long filled = 0;
    for (int round = 0; round < 5; ++round) {
        // Clearing the collector gives every round the same 64000 records to write.
        stats.clear();
        const double t = runThreads(threads, [&](int) {
            for (int i = 0; i < perThread; ++i) {
                qel::XTimeSlot slot = stats.startSlot(name);
                slot->stop();
            }
        });
        // Only the fastest of the 5 rounds is kept, for both variants.
        ours = t < ours ? t : ours;
        filled = residentKiB();
        // The loop adds the timer results into an atomic sink, so the compiler cannot drop calls
        // whose values are otherwise unused.
        std::atomic<long long> sink{0};
        const double b = runThreads(threads, [&](int) {
            long long local = 0;
            for (int i = 0; i < perThread; ++i) {
                QElapsedTimer timer;
                timer.start();
                local += timer.nsecsElapsed();
            }
            sink += local;
        });
        bare = b < bare ? b : bare;
    }
    const long count = stats.getCount();
    // The figure is wall seconds per thread's 8000 pairs. For example, 0.008 s × 1e9 / 8000 = 1000
    // ns per pair.
    std::printf("bench_timestats: %d threads x %d slots (%ld recorded)  start/stop pair %.0f ns  bare QElapsedTimer "
                "pair %.0f ns  ratio %.1f  (wall time per pair over all threads)\n",
                threads, perThread, count, ours * 1e9 / perThread, bare * 1e9 / perThread, ours / bare);
    std::printf("bench_timestats: resident memory: collector for 65536 records +%ld KiB at creation, +%ld KiB with "
                "%ld records\n",
                reserved - before, filled - before, count);
    return 0;
}
