#pragma once

#include "qel/AtomicBitsWatcher.h"
#include "qel/BaseExport.h"

#include <QThread>

#include <atomic>
#include <mutex>
#include <functional>

namespace qel {

// A thread that calls its function pass after pass until stopped, and sleeps
// while it has none. The destructor stops the thread and waits for it.
class BASE_EXPORT XFunctionWorker : public QThread
{
public:
    using Function = std::function<int()>;

    XFunctionWorker();
    ~XFunctionWorker() override;

    void setWorker(Function function);
    Function worker() const;
    void startThreadInitial();
    // Ends the loop after the current pass; does not wait.
    void stopThread();
    bool isWorking() const;

    std::atomic<bool> debug{false};

protected:
    void run() override;

private:
    mutable std::mutex mutex;
    Function function;
    AtomicBitsWatcher watcher;
    std::atomic<bool> keepRunning{false};
    // Set (release) as the body's last step; read (acquire) after wait().
    std::atomic<bool> runEnded{false};
};

} // namespace qel
