#pragma once

#include "qel/XLightweightThread.h"

#include <atomic>

namespace sorvik {

// A thread object of the process-wide pool that its owner may destroy or
// start again only once the pool is done with it. The pool's own hand-over
// says nothing about that moment (and is invisible to ThreadSanitizer), so
// each run ends with a release store the owner reads.
class PoolThread : public qel::XLightweightThread
{
public:
    PoolThread() = default;
    ~PoolThread() override = default;

    // True once the pool is done with this object's last run: it may be
    // destroyed or started again from then on.
    bool isEnded() const { return m_ended.load(std::memory_order_acquire); }
    // Before each hand-over to the pool.
    void setStarted() { m_ended.store(false, std::memory_order_release); }

protected:
    // For a run the pool will never begin (taken off its queue).
    void markEnded() { m_ended.store(true, std::memory_order_release); }

private:
    void run() override;

    std::atomic<bool> m_ended{true};
};

} // namespace sorvik
