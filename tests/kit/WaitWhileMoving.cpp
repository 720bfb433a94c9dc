#include "kit/WaitWhileMoving.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <cstring>
#include <ctime>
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

bool finishWhileMoving(QProcess &process, int stillMs)
{
    const std::int64_t pid = process.processId();
    const auto written = [&process]() {
        const QProcess::ProcessChannel channel = process.readChannel();
        process.setReadChannel(QProcess::StandardOutput);
        qint64 bytes = process.bytesAvailable();
        process.setReadChannel(QProcess::StandardError);
        bytes += process.bytesAvailable();
        process.setReadChannel(channel);
        return bytes;
    };
    QElapsedTimer still;
    still.start();
    std::int64_t last = processCpuSeconds(pid) + written();
    // The process's own waits read its output and see its end without
    // running the caller's other events.
    while (!process.waitForFinished(50) && process.state() != QProcess::NotRunning) {
        const std::int64_t now = processCpuSeconds(pid) + written();
        if (now != last) {
            last = now;
            still.restart();
        } else if (still.elapsed() > stillMs) {
            std::fprintf(stderr, "kit::finishWhileMoving: process %lld neither ran a second nor wrote for %d ms\n",
                static_cast<long long>(pid), stillMs);
            return false;
        }
    }
    return true;
}

std::int64_t processCpuSeconds(std::int64_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%lld/stat", static_cast<long long>(pid));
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
    const long ticks = ::sysconf(_SC_CLK_TCK);
    const long long total = static_cast<long long>(utime + stime) + cutime + cstime;
    return ticks > 0 ? total / ticks : total / 100;
}

std::int64_t otherThreadsCpuSeconds()
{
    struct timespec process = {};
    struct timespec thread = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &process);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &thread);
    const std::int64_t processNs = std::int64_t(process.tv_sec) * 1000000000 + process.tv_nsec;
    const std::int64_t threadNs = std::int64_t(thread.tv_sec) * 1000000000 + thread.tv_nsec;
    return (processNs - threadNs) / 1000000000;
}

} // namespace kit
