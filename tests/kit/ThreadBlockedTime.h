#pragma once

#include "kit/KernelCounter.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>

namespace kit {

// How long a thread was blocked (asleep in a poll, a wait, a sleep) since the
// object was made: the wall time less the time it ran and the time it waited
// for a processor (/proc/thread-self/schedstat). A loaded machine makes a
// thread wait for a processor, not sleep, so a bound on this holds there,
// while a call that waits out a time-out it should not wait for sleeps at
// least that long. Blocking disk reads count, so the data read should be in
// the page cache.
//
// Without schedstat nothing can be told: a test checks
// KernelCounter::presentOrSkip(KernelCounter::Schedstat) before it bounds ms().
class ThreadBlockedTime
{
public:
    // The calling thread.
    ThreadBlockedTime() { m_start = sample(m_tid); }
    // The thread of this process with the system id `tid`; ms() may be asked
    // on any thread while that one lives (on it, at its end, for instance).
    explicit ThreadBlockedTime(long tid)
        : m_tid(tid)
    {
        m_start = sample(m_tid);
    }

    // Milliseconds blocked so far; infinity when the system does not tell,
    // so that a bound on it fails rather than holding by default.
    double ms() const
    {
        const Sample now = sample(m_tid);
        if (m_start.runNs < 0 || now.runNs < 0)
            return std::numeric_limits<double>::infinity();
        const double wall = double(now.wallNs - m_start.wallNs);
        const double busy = double(now.runNs - m_start.runNs) + double(now.queuedNs - m_start.queuedNs);
        // The run time of the running thread is brought up to date only at a
        // tick: a few milliseconds either way.
        return wall > busy ? (wall - busy) / 1e6 : 0.0;
    }

private:
    struct Sample
    {
        std::int64_t wallNs = 0;
        std::int64_t runNs = -1;
        std::int64_t queuedNs = -1;
    };

    static Sample sample(long tid)
    {
        Sample s;
        timespec t = {};
        clock_gettime(CLOCK_MONOTONIC, &t);
        s.wallNs = std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
        if (std::FILE *f = KernelCounter::open(KernelCounter::Schedstat, tid)) {
            long long run = 0;
            long long queued = 0;
            if (std::fscanf(f, "%lld %lld", &run, &queued) == 2) {
                s.runNs = run;
                s.queuedNs = queued;
            }
            std::fclose(f);
        }
        return s;
    }

    long m_tid = 0;
    Sample m_start;
};

} // namespace kit
