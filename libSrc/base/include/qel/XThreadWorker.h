#pragma once

#include "qel/AtomicBitsWatcher.h"
#include "qel/BaseExport.h"
#include "qel/XWorker.h"

#include <QThread>

#include <atomic>
#include <mutex>

class QObject;

namespace qel {

// A thread that calls its worker's `work` pass after pass until stopped, and
// sleeps without using the processor while it has no worker. The worker is
// owned by the caller and must outlive the pass that uses it. The destructor
// stops the thread and waits for it.
class BASE_EXPORT XThreadWorker : public QThread
{
public:
    XThreadWorker();
    ~XThreadWorker() override;

    // Null allowed: the thread goes back to sleep after the current pass.
    void setWorker(XWorker *worker);
    XWorker *worker() const;
    void startThreadInitial();
    // Ends the loop after the current pass; waits up to `milliseconds` (0: no wait).
    void stopThread(unsigned long milliseconds);
    bool isWorking() const;
    // Queued events and timers of the object then run on this thread.
    void moveQObject_to_this(QObject *object);

    std::atomic<bool> debug{false};

protected:
    void run() override;

private:
    mutable std::mutex mutex;
    XWorker *m_worker = nullptr;
    AtomicBitsWatcher watcher;
    std::atomic<bool> keepRunning{false};
    // Set (release) as the body's last step; read (acquire) after wait().
    std::atomic<bool> runEnded{false};
};

} // namespace qel
