/*
 * Holds the shared state of a background task: an atomic error code, a stopwatch that bounds its
 * run time, and progress listeners. Workers report progress with fireProgress or
 * fireProgressString, which post the listener call to the GUI thread guarded by m_alive. finish
 * stops the stopwatch and marks the state finished; isOK and toString then ask the wait callback
 * whether the task is ready and read the error code. Relative wait times are clamped and turned
 * into an absolute deadline for waitUntil.
 */
#include "qel/AbstractTask.h"

#include "qel/Kernel.h"
#include "qel/Logger.h"
#include "qel/xformat.h"

#include <algorithm>
#include <utility>

namespace qel {

AbstractTask::AbstractTask()
{
    if (atomicFlagDebug)
        logDebug("AbstractTask::AbstractTask()");
}

AbstractTask::~AbstractTask()
{
    if (atomicFlagDebug)
        logDebug("AbstractTask::~AbstractTask()");
    // Reports still queued for the GUI thread must not reach a destroyed task.
    m_alive.kill();
}

// Unknown codes keep their number: for example, 42 becomes "UNKNOWN-TASK-ERROR:42".
QString AbstractTask::errorToString(std::uint32_t code)
{
    switch (code) {
    case TIMEOUT: return QStringLiteral("TIMEOUT");
    case SIZE: return QStringLiteral("SIZE");
    case MEMORY: return QStringLiteral("MEMORY");
    case FILE_NOT_FOUND: return QStringLiteral("FILE_NOT_FOUND");
    case READ: return QStringLiteral("READ");
    case READ_RESOURCE: return QStringLiteral("READ_RESOURCE");
    case READ_EOF: return QStringLiteral("READ_EOF");
    case WRITE: return QStringLiteral("WRITE");
    case PARSER: return QStringLiteral("PARSER");
    case CANCEL: return QStringLiteral("CANCEL");
    default: return xformat("UNKNOWN-TASK-ERROR:$", code);
    }
}

// The int is stored as std::uint32_t; any nonzero value here makes isOK report failure.
void AbstractTask::setError(int code)
{
    if (atomicFlagDebug)
        logDebug("AbstractTask::setError:$", code);
    m_error.store(static_cast<std::uint32_t>(code));
}

void AbstractTask::setCancel()
{
    if (atomicFlagDebug)
        logDebug("AbstractTask::setCancel");
    // A cancel is recorded as the CANCEL error code, so it overwrites any earlier error and makes
    // isOK false.
    setError(CANCEL);
}

void AbstractTask::finish()
{
    stopwatch.stop();
    setTaskState(STATE_FINISHED);
}

// Compares the elapsed milliseconds with timeout(); reaching the timeout exactly already counts as
// expired.
bool AbstractTask::timeIsUP() const
{
    return stopwatch.delta_now_milliSeconds() >= timeout();
}

void AbstractTask::fireProgress(std::uint32_t value)
{
    // The value is captured by copy, so the GUI thread sees the value passed to this call.
    qt::run_in_Gui_Thread(m_alive.guard([this, value]() { listenerProgress.fire(value); }), 0);
}

void AbstractTask::fireProgressString(QString text)
{
    qt::run_in_Gui_Thread(m_alive.guard([this, text = std::move(text)]() { listenerProgressString.fire(text); }), 0);
}

bool AbstractTask::waitUntil(std::chrono::system_clock::time_point deadline) const
{
    // Without a wait callback the task never counts as ready, so isOK returns false and toString
    // shows ready:false.
    return m_wait && m_wait(deadline);
}

namespace {
// A deadline far enough ahead to mean "forever" without overflowing the clock.
constexpr std::uint64_t maxWaitMicroseconds = std::uint64_t(1) << 50;
}

bool AbstractTask::wait_for_microseconds(std::uint64_t microseconds) const
{
    // Clamping to 2^50 µs, about 35 years, keeps now plus the wait inside the clock's range.
    const std::uint64_t us = std::min(microseconds, maxWaitMicroseconds);
    return waitUntil(std::chrono::system_clock::now() + std::chrono::microseconds(us));
}

bool AbstractTask::wait_for_milliseconds(std::uint64_t milliseconds) const
{
    if (atomicFlagDebug)
        logDebug("AbstractTask::wait_for_milliseconds, ms:$", milliseconds);
    // Multiplying huge inputs by 1000 would overflow, so values above 2^50/1000 ms are capped
    // directly; for example, 5 ms becomes 5000 µs.
    return wait_for_microseconds(milliseconds > maxWaitMicroseconds / 1000 ? maxWaitMicroseconds : milliseconds * 1000);
}

bool AbstractTask::isOK() const
{
    // A task is judged only after finish has stopped the stopwatch; before that, the check logs
    // the timer and fails.
    if (!stopwatch.isStopped()) {
        logError("AbstractTask::isOK(), !stopwatch.isStopped()");
        stopwatch.show(4);
        return false;
    }
    // A 3 µs wait only polls readiness and does not block for long.
    if (!wait_for_microseconds(3))
        return false;
    return error() == 0;
}

QString AbstractTask::toString() const
{
    // An initialized task reports only that, without polling or showing an error.
    if (isInitialized())
        return QStringLiteral("TASK is initialized");
    const bool ready = wait_for_microseconds(1);
    if (error() == 0)
        return xformat("TASK is ready:$", ready);
    return xformat("TASK is ready:$, error code:$, error: '$'", ready, error(), errorAsString());
}

} // namespace qel
