#pragma once

#include <cstdio>
#include <string>

namespace kit {

// The kernel's per-thread counters that checks of "read little" and "did not
// sleep" rest on. Kernels without task I/O accounting or schedstats, and some
// containers, do not have them; a check that needs one then cannot tell
// anything, so its test is skipped with a reason that names the file, never
// failed and never passed without checking.
//
// QEL_TEST_HIDE_COUNTERS=io,schedstat (either or both) makes the kit act as if
// the files were missing, to show which tests depend on them.
class KernelCounter
{
public:
    enum Which
    {
        // /proc/thread-self/io: the bytes a thread read (rchar).
        ThreadIo,
        // /proc/thread-self/schedstat: the time a thread ran and waited to run.
        Schedstat,
    };

    // Whether the file is there and not hidden.
    static bool present(Which which);

    // Whether the file is there; when it is not, marks the running test
    // skipped with the reason and lets it go on: its other checks still run,
    // and a failure of one still fails it. Leave out the check that needs the
    // counter when this returns false.
    static bool presentOrSkip(Which which);

    // "/proc/thread-self/io is missing here (...)", the reason a test skips with.
    static std::string missingReason(Which which);

    // The counter file of the calling thread, or of the thread `tid` (its
    // system id) of this process; null when missing or hidden.
    static std::FILE *open(Which which, long tid = 0);

    // The number of the system call the thread `tid` of this process sleeps
    // in (as /proc/self/task/<tid>/syscall gives it), -1 while it runs or
    // when the file cannot be read: lets a test act while another thread
    // waits in a known call, without guessing how long it takes to get there.
    static long sleepingIn(long tid);
};

} // namespace kit
