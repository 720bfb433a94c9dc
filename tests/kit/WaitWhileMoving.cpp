/*
 * Waits on work whose length depends on the machine, giving up only when the work's own counts
 * stop changing for stillMs or, for waitForWhole, fall or pass twice their whole. waitUpTo turns
 * the calling thread's events between looks and returns an empty reason once done holds; the
 * public waits turn a reason into false with a stderr line, or into a test failure. finishWhile
 * waits on a child process without running other events, counting its unread output and, for
 * readers, the bytes it read.
 */
#include "kit/WaitWhileMoving.h"

#include "kit/KernelCounter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <cstring>
#include <string>

namespace kit {

namespace {

// Empty once `done` holds; else why the wait gave up. A whole below 0 is
// not known. With `downFails` a count that falls ends the wait: work that
// starts over never passes twice its whole, yet never ends.
std::string waitUpTo(const std::function<bool()> &done, const std::vector<Count> &counts, int stillMs, bool downFails)
{
    // Samples every count in order, so now[i] and last[i] always belong to counts[i].
    const auto looked = [&counts]() {
        std::vector<std::int64_t> now;
        for (const Count &c : counts)
            now.push_back(c.progress());
        return now;
    };
    QElapsedTimer still;
    still.start();
    std::vector<std::int64_t> last = looked();
    while (!done()) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Deletions queued with deleteLater are sent explicitly on each pass, so objects the work
        // drops go while the wait goes on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const std::vector<std::int64_t> now = looked();
        for (std::size_t i = 0; i < counts.size(); ++i) {
            if (downFails && now[i] < last[i]) {
                // done is asked again before any failure, so work that ended between the look and
                // this check still passes.
                if (done())
                    return {};
                return std::string(counts[i].what) + " went down from " + std::to_string(last[i]) + " to "
                    + std::to_string(now[i]) + ", the work starts over";
            }
            // A negative whole skips this check; with a whole of 1000, a count at 2001 fails while
            // 2000 still passes.
            if (counts[i].whole >= 0 && now[i] > 2 * counts[i].whole) {
                if (done())
                    return {};
                return std::string(counts[i].what) + " went past twice the whole: " + std::to_string(now[i]) + " of "
                    + std::to_string(counts[i].whole) + ", the work goes round again";
            }
        }
        // A change in any one count restarts the still timer; only all counts standing for stillMs
        // ends the wait.
        if (now != last) {
            last = now;
            still.restart();
        } else if (still.elapsed() > stillMs) {
            if (done())
                return {};
            std::string why = "no progress for " + std::to_string(stillMs) + " ms:";
            for (std::size_t i = 0; i < counts.size(); ++i) {
                why += std::string(i == 0 ? " " : ", ") + counts[i].what + " still at " + std::to_string(now[i]);
                if (counts[i].whole >= 0)
                    why += " of " + std::to_string(counts[i].whole);
            }
            return why;
        }
        // processEvents returns at once when nothing is pending, so this sleep keeps the loop from
        // spinning.
        QThread::msleep(1);
    }
    return {};
}

// The output the process has written so far and not yet been read.
qint64 unread(QProcess &process)
{
    // bytesAvailable reports only the current read channel, so both channels are asked and the
    // caller's channel is put back.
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
    // While the kernel does not count reads, processReadBytes gives a constant -1, which never
    // looks like movement.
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
    // A whole of -1 and no check for falling counts leave stillness as the only failure.
    const std::string why = waitUpTo(done, {{progress, -1, "progress"}}, stillMs, false);
    if (why.empty())
        return true;
    std::fprintf(stderr, "kit::waitWhileMoving: %s\n", why.c_str());
    return false;
}

::testing::AssertionResult waitForWhole(
    const std::function<bool()> &done, const std::vector<Count> &counts, int stillMs)
{
    const std::string why = waitUpTo(done, counts, stillMs, true);
    if (why.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << why;
}

::testing::AssertionResult waitForWhole(const std::function<bool()> &done,
    const std::function<std::int64_t()> &progress, std::int64_t whole, const char *what, int stillMs)
{
    return waitForWhole(done, {{progress, whole, what}}, stillMs);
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
    // The e mode opens the file close-on-exec, so children started meanwhile do not inherit it.
    std::FILE *f = std::fopen(path, "re");
    if (!f)
        return -1;
    long long bytes = -1;
    char line[128];
    while (std::fgets(line, sizeof line, f)) {
        // bytes stays -1 when no rchar line is found.
        if (std::sscanf(line, "rchar: %lld", &bytes) == 1)
            break;
    }
    std::fclose(f);
    return bytes;
}

} // namespace kit
