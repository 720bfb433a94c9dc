#pragma once

#include "qel/AbstractThread.h"
#include "qel/BaseExport.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace qel {

// The operating-system id of the calling thread.
BASE_EXPORT std::uint32_t getCurrentThreadID();

class HelperThread;

// A thread of its own: `run` is carried by a new operating-system thread per
// `start`. A finished run must be joined before the thread starts again.
// The destructor stops and joins a running thread; a derived class whose
// `run` uses its own members must call stopJoin in its own destructor.
class BASE_EXPORT XThread : public AbstractThread
{
public:
    XThread();
    ~XThread() override;

    XThread(const XThread &) = delete;
    XThread &operator=(const XThread &) = delete;

    QString toString() const override;

    // Refused while a carrier is held and not joined (running or finished).
    virtual void start();
    // Clears RUNNING when a run is going on.
    virtual void stop();
    // Waits for a run that has ended (RUNNING clear) and was not joined yet;
    // returns at once otherwise.
    virtual void join();
    // Stops a running run and waits for its end.
    virtual void stopJoin();

    std::uint32_t threadID() const { return m_threadId.load(); }

protected:
    virtual void run();
    // Called on the carrier thread after `run`.
    virtual void afterRun();

private:
    friend class HelperThread;
    void carry();

    std::atomic<std::uint32_t> m_threadId{0};
    HelperThread *m_carrier = nullptr;
    std::mutex m_mutex;
    // Set (release) by the carrier as its last step, read (acquire) by join.
    std::atomic<bool> m_runEnded{false};
};

} // namespace qel
