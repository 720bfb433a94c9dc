/*
 * Base worker whose default work sleeps one second and logs; the shared debug flag turns on
 * logging of construction and destruction.
 */
#include "qel/XWorker.h"

#include "qel/Logger.h"
#include "qel/QelTime.h"

namespace qel {

XAtomic<bool> XWorker::atomicDebugFlag{false};

XWorker::XWorker()
{
    if (atomicDebugFlag)
        logDebug("XWorker::XWorker");
}

XWorker::~XWorker()
{
    if (atomicDebugFlag)
        logDebug("XWorker::~XWorker");
}

int XWorker::work()
{
    xSleep(1000);
    logDebug("XWork::work - overwrite me!");
    return 0;
}

} // namespace qel
