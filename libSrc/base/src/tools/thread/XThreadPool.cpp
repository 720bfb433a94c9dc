/*
 * Hands work to Qt thread pools. Plain functions are wrapped in a new XFunctionRunner, and
 * XLightweightThread objects are passed on as they are after their auto-delete setting is applied.
 * start and start_lwThread use this pool, while the _global variants and wait_for_all use the
 * application's global pool.
 */
#include "qel/XThreadPool.h"

#include "qel/XError.h"
#include "qel/XLightweightThread.h"

namespace qel {

XThreadPool::XThreadPool()
    : QThreadPool(nullptr)
{
}

XThreadPool::~XThreadPool() = default;

XFunctionRunner *XThreadPool::start(std::function<void()> function)
{
    auto *runner = new XFunctionRunner(std::move(function));
    QThreadPool::start(runner, 0);
    return runner;
}

XFunctionRunner *XThreadPool::start_function_global(std::function<void()> function)
{
    QThreadPool *daPool = QThreadPool::globalInstance();
    if (!daPool)
        nullPointerHandling(__FILE__, __LINE__, "daPool == NULL");
    auto *runner = new XFunctionRunner(std::move(function));
    daPool->start(runner, 0);
    return runner;
}

XLightweightThread *XThreadPool::start_lwThread(XLightweightThread *thread, bool autoDelete)
{
    QEL_CHECK_NULL(thread);
    // With autoDelete true, the pool deletes the thread once it has run, so the returned pointer
    // must not be used after that point.
    thread->setAutoDelete(autoDelete);
    QThreadPool::start(thread, 0);
    return thread;
}

XLightweightThread *XThreadPool::start_global(XLightweightThread *lwThread, bool autoDelete)
{
    QThreadPool *daPool = QThreadPool::globalInstance();
    if (!daPool)
        nullPointerHandling(__FILE__, __LINE__, "daPool == NULL");
    if (!lwThread)
        nullPointerHandling(__FILE__, __LINE__, "lwThread == NULL");
    lwThread->setAutoDelete(autoDelete);
    daPool->start(lwThread, 0);
    return lwThread;
}

// Waits on the global pool only, not on this one. A negative time waits without limit, and a
// missing global pool counts as done.
bool XThreadPool::wait_for_all(int milliseconds)
{
    QThreadPool *daPool = QThreadPool::globalInstance();
    return daPool ? daPool->waitForDone(milliseconds) : true;
}

} // namespace qel
