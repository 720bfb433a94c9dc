#pragma once

#include "qel/BaseExport.h"
#include "qel/XAtomic.h"

namespace qel {

// One pass of work that a worker thread calls again and again.
class BASE_EXPORT XWorker
{
public:
    XWorker();
    virtual ~XWorker();

    // One pass; the result is not used by the workers. The default sleeps 1 s.
    virtual int work();

    static XAtomic<bool> atomicDebugFlag;
};

} // namespace qel
