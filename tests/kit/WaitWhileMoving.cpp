#include "kit/WaitWhileMoving.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

namespace kit {

bool waitWhileMoving(const std::function<bool()> &done, const std::function<std::int64_t()> &progress, int stillMs)
{
    QElapsedTimer still;
    still.start();
    std::int64_t last = progress();
    while (!done()) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const std::int64_t now = progress();
        if (now != last) {
            last = now;
            still.restart();
        } else if (still.elapsed() > stillMs) {
            if (done())
                return true;
            std::fprintf(stderr, "kit::waitWhileMoving: no progress for %d ms, still at %lld\n", stillMs,
                static_cast<long long>(now));
            return false;
        }
        QThread::msleep(1);
    }
    return true;
}

namespace {

// The output the process has written so far and not yet been read.
qint64 unread(QProcess &process)
{
    const QProcess::ProcessChannel channel = process.readChannel();
    process.setReadChannel(QProcess::StandardOutput);
    qint64 bytes = process.bytesAvailable();
    process.setReadChannel(QProcess::StandardError);
    bytes += process.bytesAvailable();
    process.setReadChannel(channel);
    return bytes;
}

bool finishWhile(QProcess &process, int stillMs, bool processorCounts)
{
    const std::int64_t pid = process.processId();
    const auto moved = [&process, pid, processorCounts]() {
        return unread(process) + (processorCounts ? processCpuSeconds(pid) : 0);
    };
    QElapsedTimer still;
    still.start();
    std::int64_t last = moved();
    // The process's own waits read its output and see its end without
    // running the caller's other events.
    while (!process.waitForFinished(50) && process.state() != QProcess::NotRunning) {
        const std::int64_t now = moved();
        if (now != last) {
            last = now;
            still.restart();
        } else if (still.elapsed() > stillMs) {
            std::fprintf(stderr, "kit: process %lld did not move for %d ms\n", static_cast<long long>(pid), stillMs);
            return false;
        }
    }
    return true;
}

} // namespace

bool finishWhileMoving(QProcess &process, int stillMs)
{
    return finishWhile(process, stillMs, true);
}

bool finishWhileWriting(QProcess &process, int stillMs)
{
    return finishWhile(process, stillMs, false);
}

namespace {

// utime + stime of a /proc/.../stat file, with cutime + cstime (the children
// waited for) when asked, in clock ticks; -1 when unreadable.
long long statTicks(const char *path, bool withChildren)
{
    std::FILE *f = std::fopen(path, "r");
    if (!f)
        return -1;
    char line[1024];
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    if (!read)
        return -1;
    // The name in parentheses may hold spaces: the fields count from its end.
    const char *p = std::strrchr(line, ')');
    if (!p)
        return -1;
    unsigned long long utime = 0;
    unsigned long long stime = 0;
    long long cutime = 0;
    long long cstime = 0;
    // Fields 3 to 13 are skipped; 14 to 17 are the times in clock ticks.
    if (std::sscanf(
            p + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu %lld %lld", &utime, &stime, &cutime, &cstime)
        != 4)
        return -1;
    return static_cast<long long>(utime + stime) + (withChildren ? cutime + cstime : 0);
}

std::int64_t ticksToSeconds(long long ticks)
{
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    return perSecond > 0 ? ticks / perSecond : ticks / 100;
}

} // namespace

std::int64_t processCpuSeconds(std::int64_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%lld/stat", static_cast<long long>(pid));
    const long long ticks = statTicks(path, true);
    return ticks < 0 ? -1 : ticksToSeconds(ticks);
}

std::int64_t poolCpuSeconds()
{
    long long ticks = 0;
    DIR *tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return -1;
    while (const dirent *entry = ::readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        char path[96];
        std::snprintf(path, sizeof path, "/proc/self/task/%s/comm", entry->d_name);
        char name[32] = {};
        if (std::FILE *f = std::fopen(path, "r")) {
            if (!std::fgets(name, sizeof name, f))
                name[0] = '\0';
            std::fclose(f);
        }
        if (std::strncmp(name, "Thread (pooled)", 15) != 0)
            continue;
        std::snprintf(path, sizeof path, "/proc/self/task/%s/stat", entry->d_name);
        const long long t = statTicks(path, false);
        if (t > 0)
            ticks += t;
    }
    ::closedir(tasks);
    return ticksToSeconds(ticks);
}

} // namespace kit
