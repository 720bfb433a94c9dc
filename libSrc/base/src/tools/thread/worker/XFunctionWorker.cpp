/*
 * Runs a replaceable function over and over on its own QThread until it is stopped. setWorker and
 * stopThread store their change and raise the watcher to 1. run calls the current function in a
 * loop; when none is set, it sleeps on the watcher until it reads 1, then lowers it to 0 and looks
 * again. The destructor stops the loop and waits for the thread to end.
 */
#include "qel/XFunctionWorker.h"

#include "qel/Logger.h"

namespace qel {

XFunctionWorker::XFunctionWorker()
    : QThread(nullptr)
{
}

XFunctionWorker::~XFunctionWorker()
{
    stopThread();
    wait();
    runEnded.load(std::memory_order_acquire);
}

void XFunctionWorker::setWorker(Function f)
{
    std::lock_guard<std::mutex> lock(mutex);
    function = std::move(f);
    watcher.set_flags(1);
}

XFunctionWorker::Function XFunctionWorker::worker() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return function;
}

void XFunctionWorker::startThreadInitial()
{
    keepRunning.store(true);
    runEnded.store(false);
    start(QThread::InheritPriority);
}

void XFunctionWorker::stopThread()
{
    keepRunning.store(false);
    watcher.set_flags(1);
}

bool XFunctionWorker::isWorking() const
{
    if (!keepRunning.load())
        return false;
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<bool>(function);
}

void XFunctionWorker::run()
{
    if (debug)
        logDebug("XFunctionWorker::run");
    while (keepRunning.load()) {
        // worker() returns a copy taken under the mutex, so the call runs without the lock held,
        // and a setWorker made during the call takes effect on the next round.
        Function current = worker();
        if (current) {
            // A running function is never cut short: stopThread takes effect only after it
            // returns.
            current();
        } else {
            // See XThreadWorker::run: waiting for the value 1 cannot miss a signal.
            watcher.wait_until_bit_is_set(1);
            if (debug)
                logDebug("XFunctionWorker::run, after state change");
            watcher.set_flags(0);
        }
        if (debug)
            logDebug("XFunctionWorker::run, after 'work'");
    }
    if (debug)
        logDebug("XFunctionWorker::~run");
    runEnded.store(true, std::memory_order_release);
}

} // namespace qel
