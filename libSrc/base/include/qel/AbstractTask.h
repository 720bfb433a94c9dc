#pragma once

#include "qel/BaseExport.h"
#include "qel/XAtomic.h"
#include "qel/XEventListener.h"
#include "qel/XLivenessToken.h"
#include "qel/XStopwatch.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>

namespace qel {

// The base of background tasks that report back: a state, an error code with
// fixed texts, a cancel request, a time limit on a stopwatch, progress lists
// fired on the GUI thread and the future of the task's work, on which callers
// wait.
//
// A derived task starts the stopwatch, sets the state to busy and stores the
// future of its work (setResult) when it begins, reports progress from any
// thread, looks at isCancelled and timeIsUP while it works and calls finish
// at its end. Progress reports still queued for the GUI thread when the task
// is destroyed are dropped.
class BASE_EXPORT AbstractTask
{
public:
    enum : std::uint32_t {
        TIMEOUT = 1,
        SIZE = 2,
        MEMORY = 3,
        FILE_NOT_FOUND = 4,
        READ = 5,
        READ_RESOURCE = 6,
        READ_EOF = 7,
        WRITE = 8,
        PARSER = 9,
        CANCEL = 10,
    };
    enum : std::uint32_t { STATE_INITIALIZED = 0, STATE_BUSY = 1, STATE_FINISHED = 2 };

    static XAtomic<bool> atomicFlagDebug;

    AbstractTask(const AbstractTask &) = delete;
    AbstractTask &operator=(const AbstractTask &) = delete;
    virtual ~AbstractTask();
    virtual QString toString() const;

    std::uint32_t error() const { return m_error.load(); }
    QString errorAsString() const { return errorToString(error()); }
    static QString errorToString(std::uint32_t code);
    bool isError() const { return error() != 0; }
    bool isCancelled() const { return error() == CANCEL; }
    void setError(int code);
    void setCancel();

    std::uint32_t taskState() const { return m_state.load(); }
    void setTaskState(std::uint32_t state) { m_state.store(state); }
    bool isInitialized() const { return taskState() == STATE_INITIALIZED; }
    bool isBusy() const { return taskState() == STATE_BUSY; }
    bool isFinished() const { return taskState() == STATE_FINISHED; }
    // Stops the stopwatch, then the state is finished.
    void finish();

    std::uint64_t timeout() const { return m_timeout.load(); }
    void setTimeout(std::uint64_t milliseconds) { m_timeout.store(milliseconds); }
    // The milliseconds since the stopwatch's start reach the time limit (at
    // once for a limit of 0).
    bool timeIsUP() const;
    std::uint64_t elapsedTime() const { return stopwatch.elapsed_time_milliSeconds(); }

    // Hand the value to the GUI thread, which fires the list with it.
    void fireProgress(std::uint32_t value);
    void fireProgressString(QString text);

    // True when the work's value or error is stored within that time; a task
    // without a stored future, or one whose work was deferred, is not ready.
    bool wait_for_microseconds(std::uint64_t microseconds) const;
    bool wait_for_milliseconds(std::uint64_t milliseconds) const;
    // Finished (stopwatch stopped), ready and without error.
    bool isOK() const;

    XStopwatch stopwatch;
    XEventListener<std::function<void(std::uint32_t)>> listenerProgress;
    XEventListener<std::function<void(QString)>> listenerProgressString;

protected:
    AbstractTask();

    // Stores the future of the task's work; its value type is the task's choice.
    template <typename T>
    void setResult(std::shared_future<T> future)
    {
        m_wait = [future](std::chrono::system_clock::time_point deadline) {
            return future.valid() && future.wait_until(deadline) == std::future_status::ready;
        };
    }
    template <typename T>
    void setResult(std::future<T> &&future)
    {
        setResult(future.share());
    }

private:
    bool waitUntil(std::chrono::system_clock::time_point deadline) const;

    std::atomic<std::uint32_t> m_error{0};
    std::function<bool(std::chrono::system_clock::time_point)> m_wait;
    std::atomic<std::uint64_t> m_timeout{0};
    std::atomic<std::uint32_t> m_state{STATE_INITIALIZED};
    XLivenessToken m_alive;
};

} // namespace qel
