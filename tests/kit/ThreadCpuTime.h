#pragma once

#include <time.h>

namespace kit {

// Milliseconds of processor time the calling thread has used, in user and
// kernel mode. Unlike a wall clock it does not grow while the thread waits
// for a processor, so bounds on the work a thread does hold on a loaded machine.
inline double threadCpuMs()
{
    struct timespec t = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

} // namespace kit
