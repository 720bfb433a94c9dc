/*
 * Runs one checksum through the global pool. start resets the shared flags and queues the object,
 * runCustom does the work on a pool thread, and cancel or stop_and_wait take the object back or
 * wait for its end.
 */
#include "win/ThreadCalc.h"

#include "qel/XThreadPool.h"

#include <QThreadPool>

#include <thread>

namespace sorvik {

ThreadCalc::~ThreadCalc()
{
    stop_and_wait();
}

void ThreadCalc::start()
{
    m_cancelled = false;
    run = true;
    percent = 0;
    setStarted();
    qel::XThreadPool::start_global(this, false);
}

bool ThreadCalc::cancel()
{
    m_cancelled = true;
    run = false;
    percent = 0;
    // A run that has ended has nothing to take back, so only the flags are reset and false is
    // returned.
    if (isEnded())
        return false;
    // tryTake succeeds only while the object still waits in the queue. runCustom then never runs,
    // so cancel marks the result and the end itself.
    if (QThreadPool::globalInstance()->tryTake(this)) {
        markNotCalculated();
        markEnded();
        return true;
    }
    return false;
}

void ThreadCalc::stop_and_wait()
{
    if (isEnded())
        return;
    if (cancel())
        return;
    // The calculation may set run again as it begins, so the flag is cleared on every pass until
    // the pool marks the end.
    while (!isEnded()) {
        run = false;
        std::this_thread::yield();
    }
}

void ThreadCalc::runCustom()
{
    // A cancel that arrives after the pool has taken the object, but before this point, skips the
    // calculation.
    if (!m_cancelled.load()) {
        checksum.calc(run, percent);
        return;
    }
    markNotCalculated();
}

void ThreadCalc::markNotCalculated()
{
    // Cancelled before it began: the checksum says "not calculated" rather
    // than keep the digest of an earlier run.
    checksum.set_file(checksum.get_file());
    percent = -1;
}

} // namespace sorvik
