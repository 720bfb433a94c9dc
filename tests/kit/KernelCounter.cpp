/*
 * Opens the kernel's per-thread counter files under /proc, for the calling thread or for a given
 * thread of this process, and reports whether they are there. present and presentOrSkip both go
 * through open, so a file named in the QEL_TEST_HIDE_COUNTERS list counts as missing for every
 * caller, and missingReason adds that cause to the skip text. sleepingIn reads a thread's syscall
 * file directly and is not affected by the list.
 */
#include "kit/KernelCounter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace kit {

namespace {

const char *fileName(KernelCounter::Which which)
{
    return which == KernelCounter::ThreadIo ? "io" : "schedstat";
}

const char *missingBecause(KernelCounter::Which which)
{
    return which == KernelCounter::ThreadIo ? "a kernel without task I/O accounting, or a container that hides it"
                                            : "a kernel without schedstats, or a container that hides them";
}

// Matches whole comma-separated entries only: the length is compared before the text, so "sched"
// or "iox" hides nothing. Example with "schedstat,io" and the name "io": the first entry has size
// 9, not 2, so p moves past the comma; the second has no comma after it, size 2, and matches.
bool hidden(KernelCounter::Which which)
{
    const char *list = std::getenv("QEL_TEST_HIDE_COUNTERS");
    if (!list)
        return false;
    const char *name = fileName(which);
    const std::size_t length = std::strlen(name);
    for (const char *p = list; *p;) {
        const char *end = std::strchr(p, ',');
        const std::size_t size = end ? std::size_t(end - p) : std::strlen(p);
        if (size == length && std::strncmp(p, name, length) == 0)
            return true;
        if (!end)
            break;
        p = end + 1;
    }
    return false;
}

} // namespace

std::FILE *KernelCounter::open(Which which, long tid)
{
    if (hidden(which))
        return nullptr;
    // Room for "/proc/self/task/", the digits of any long and "/schedstat" with its terminator;
    // snprintf would cut a longer path rather than overrun.
    char path[64];
    // The default tid 0, and any negative value, mean the calling thread.
    if (tid > 0)
        std::snprintf(path, sizeof path, "/proc/self/task/%ld/%s", tid, fileName(which));
    else
        std::snprintf(path, sizeof path, "/proc/thread-self/%s", fileName(which));
    // The "e" mode is glibc's close-on-exec flag, so a child started meanwhile does not inherit
    // the descriptor.
    return std::fopen(path, "re");
}

long KernelCounter::sleepingIn(long tid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%ld/syscall", tid);
    std::FILE *f = std::fopen(path, "re");
    if (!f)
        return -1;
    long number = -1;
    // "running" while the thread is on a processor: no number.
    if (std::fscanf(f, "%ld", &number) != 1)
        number = -1;
    std::fclose(f);
    return number;
}

bool KernelCounter::present(Which which)
{
    std::FILE *f = open(which);
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

bool KernelCounter::presentOrSkip(Which which)
{
    if (present(which))
        return true;
    // GTEST_SKIP's own record, without its return: the test goes on.
    GTEST_MESSAGE_(missingReason(which).c_str(), ::testing::TestPartResult::kSkip);
    return false;
}

std::string KernelCounter::missingReason(Which which)
{
    std::string text = std::string("/proc/thread-self/") + fileName(which) + " is missing here ("
        + missingBecause(which);
    if (hidden(which))
        text += "; hidden by QEL_TEST_HIDE_COUNTERS";
    // The text always names /proc/thread-self, even when the caller asked for another thread by
    // tid.
    return text + "): the check that needs it is left out";
}

} // namespace kit
