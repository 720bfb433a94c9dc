#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>

namespace kit {

// How long the calling thread was blocked (asleep in a poll, a wait, a
// sleep) since the object was made: the wall time less the time it ran and
// the time it waited for a processor (/proc/thread-self/schedstat). A loaded
// machine makes a thread wait for a processor, not sleep, so a bound on this
// holds there, while a call that waits out a time-out it should not wait for
// sleeps at least that long. Blocking disk reads count, so the data read
// should be in the page cache.
class ThreadBlockedTime
{
public:
    ThreadBlockedTime() { m_start = sample(); }

    // Milliseconds blocked so far. Where the system does not tell, the whole
    // wall time counts: a bound on it then is one on the clock.
    double ms() const
    {
        const Sample now = sample();
        const double wall = double(now.wallNs - m_start.wallNs);
        if (m_start.runNs < 0 || now.runNs < 0)
            return wall / 1e6;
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

    static Sample sample()
    {
        Sample s;
        timespec t = {};
        clock_gettime(CLOCK_MONOTONIC, &t);
        s.wallNs = std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
        if (std::FILE *f = std::fopen("/proc/thread-self/schedstat", "r")) {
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

    Sample m_start;
};

} // namespace kit
