#pragma once

#include "qel/BaseExport.h"
#include "qel/XFunctionRunner.h"

#include <QThreadPool>

#include <functional>

namespace qel {

class XLightweightThread;

// A private pool; the static operations use the process-wide pool (Qt's
// global instance). Everything starts with priority 0, so in hand-over order.
class BASE_EXPORT XThreadPool : public QThreadPool
{
public:
    XThreadPool();
    ~XThreadPool() override;

    // The pool deletes the runner after its run: the pointer is valid until then.
    XFunctionRunner *start(std::function<void()> function);
    static XFunctionRunner *start_function_global(std::function<void()> function);
    XLightweightThread *start_lwThread(XLightweightThread *thread, bool autoDelete);
    static XLightweightThread *start_global(XLightweightThread *thread, bool autoDelete);
    // Waits until the process-wide pool is idle or the time is up (-1: no limit).
    static bool wait_for_all(int milliseconds);
};

} // namespace qel
