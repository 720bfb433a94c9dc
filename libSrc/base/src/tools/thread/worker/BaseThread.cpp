/*
 * Adds a sleep that a stop can cut short, and a wait on the global thread pool.
 */
#include "qel/BaseThread.h"

#include "qel/BaseThreadState.h"
#include "qel/QelTime.h"
#include "qel/XThreadPool.h"

namespace qel {

void BaseThread::sleep_breakable(std::uint32_t milliseconds) const
{
    const std::uint64_t start = getMilliseconds();
    // Polls every 10 ms, so clearing RUNNING ends the sleep within about 10 ms.
    while (bits.isFlag(BaseThreadState::RUNNING) && getMilliseconds() - start < milliseconds)
        xSleep(10);
}

bool BaseThread::wait_for_all(int milliseconds)
{
    return XThreadPool::wait_for_all(milliseconds);
}

} // namespace qel
