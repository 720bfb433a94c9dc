#include "find/PoolThread.h"

namespace sorvik {

void PoolThread::run()
{
    // Pairs with setStarted: what the starter wrote before is seen here.
    (void)m_ended.load(std::memory_order_acquire);
    setFinished(false);
    setRunning(true);
    runCustom();
    setRunning(false);
    setFinished(true);
    // The last touch of this object on this run.
    m_ended.store(true, std::memory_order_release);
}

} // namespace sorvik
