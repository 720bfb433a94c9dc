#pragma once

// Timing for the benchmarks: the median of three runs by wall time, with the
// CPU seconds of that run, and the peak resident size of the process so far.

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

#include <sys/resource.h>
#include <time.h>

namespace benchkit {

inline double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

inline long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

inline long peakMiB()
{
    return peakKiB() / 1024;
}

struct Timing
{
    double wallMs = 0;
    double cpuS = 0;
};

template <typename F>
Timing median3(F &&f)
{
    std::vector<Timing> runs;
    for (int i = 0; i < 3; ++i) {
        const double cpu0 = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        f();
        runs.push_back({clock.nsecsElapsed() / 1e6, cpuSeconds() - cpu0});
    }
    std::sort(runs.begin(), runs.end(), [](const Timing &a, const Timing &b) { return a.wallMs < b.wallMs; });
    return runs[1];
}

} // namespace benchkit
