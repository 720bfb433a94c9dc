#include "kit/WaitWhileMoving.h"

#include "kit/KernelCounter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <cstring>

namespace kit {

namespace {

bool waitUpTo(
    const std::function<bool()> &done, const std::function<std::int64_t()> &progress, std::int64_t most, int stillMs)
{
    QElapsedTimer still;
    still.start();
    std::int64_t last = progress();
    while (!done()) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const std::int64_t now = progress();
        if (most >= 0 && now > most) {
            if (done())
                return true;
            std::fprintf(stderr,
                "kit::waitWhileMoving: progress %lld passed the whole of %lld: the work goes round again\n",
                static_cast<long long>(now), static_cast<long long>(most));
            return false;
        }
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

bool finishWhile(QProcess &process, int stillMs, bool readsCount)
{
    const std::int64_t pid = process.processId();
    const auto moved
        = [&process, pid, readsCount]() { return unread(process) + (readsCount ? processReadBytes(pid) : 0); };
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
            std::fprintf(stderr, "kit: process %lld %s for %d ms\n", static_cast<long long>(pid),
                readsCount ? "neither read nor wrote" : "wrote nothing", stillMs);
            return false;
        }
    }
    return true;
}

} // namespace

bool waitWhileMoving(const std::function<bool()> &done, const std::function<std::int64_t()> &progress, int stillMs)
{
    return waitUpTo(done, progress, -1, stillMs);
}

bool waitWhileMovingUpTo(
    const std::function<bool()> &done, const std::function<std::int64_t()> &progress, std::int64_t most, int stillMs)
{
    return waitUpTo(done, progress, most, stillMs);
}

bool finishWhileReading(QProcess &process, int stillMs)
{
    return finishWhile(process, stillMs, true);
}

bool finishWhileWriting(QProcess &process, int stillMs)
{
    return finishWhile(process, stillMs, false);
}

std::int64_t processReadBytes(std::int64_t pid)
{
    if (!KernelCounter::present(KernelCounter::ThreadIo))
        return -1;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%lld/io", static_cast<long long>(pid));
    std::FILE *f = std::fopen(path, "re");
    if (!f)
        return -1;
    long long bytes = -1;
    char line[128];
    while (std::fgets(line, sizeof line, f)) {
        if (std::sscanf(line, "rchar: %lld", &bytes) == 1)
            break;
    }
    std::fclose(f);
    return bytes;
}

} // namespace kit
