#include "qel/XThreadWorker.h"

#include "qel/Logger.h"
#include "qel/XError.h"

namespace qel {

XThreadWorker::XThreadWorker()
    : QThread(nullptr)
{
}

XThreadWorker::~XThreadWorker()
{
    keepRunning.store(false);
    watcher.set_flags(1);
    wait();
    runEnded.load(std::memory_order_acquire);
}

void XThreadWorker::setWorker(XWorker *w)
{
    std::lock_guard<std::mutex> lock(mutex);
    m_worker = w;
    watcher.set_flags(1);
}

XWorker *XThreadWorker::worker() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return m_worker;
}

void XThreadWorker::startThreadInitial()
{
    keepRunning.store(true);
    runEnded.store(false);
    start(QThread::InheritPriority);
}

void XThreadWorker::stopThread(unsigned long milliseconds)
{
    keepRunning.store(false);
    watcher.set_flags(1);
    if (milliseconds != 0 && !wait(milliseconds))
        logWarn("XThreadWorker::stopThread, thread not really finished");
}

bool XThreadWorker::isWorking() const
{
    if (!keepRunning.load())
        return false;
    std::lock_guard<std::mutex> lock(mutex);
    return m_worker != nullptr;
}

void XThreadWorker::moveQObject_to_this(QObject *object)
{
    if (!object)
        nullPointerHandling(__FILE__, __LINE__, "object == NULL");
    object->moveToThread(this);
}

void XThreadWorker::run()
{
    if (debug)
        logDebug("XThreadWorker::run");
    while (keepRunning.load()) {
        XWorker *current = worker();
        if (current) {
            current->work();
            continue;
        }
        // Waits for the signal value itself rather than for a change from the
        // value seen now: a setWorker or stopThread that lands between the look
        // above and this wait has left 1 behind and ends the wait at once.
        watcher.wait_until_bit_is_set(1);
        if (debug)
            logDebug("XThreadWorker::run, after state change");
        watcher.set_flags(0);
    }
    if (debug)
        logDebug("XThreadWorker::~run");
    runEnded.store(true, std::memory_order_release);
}

} // namespace qel
