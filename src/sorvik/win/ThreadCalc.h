#pragma once

#include "find/PoolThread.h"

#include "qel/CheckSum.h"
#include "qel/XAtomic.h"

#include <atomic>

namespace sorvik {

// One checksum of the properties window, run on a thread of the process-wide
// pool. While it runs, the GUI thread shares with it only the run flag, the
// percent and the state word; the checksum itself is read again only once
// the pool is done with the object (isEnded). The destructor cancels a run
// and waits for that end, so the object never goes while the pool holds it.
class ThreadCalc : public PoolThread
{
public:
    ThreadCalc() = default;
    ~ThreadCalc() override;

    ThreadCalc(const ThreadCalc &) = delete;
    ThreadCalc &operator=(const ThreadCalc &) = delete;

    // GUI thread. Hands the object to the pool; the caller checked isEnded.
    void start();
    // GUI thread. Clears the run flag. A run the pool has not begun yet is
    // taken off its queue and never reports: true then. The calculation sets
    // the flag as it begins, so the caller clears it again (recancel) until
    // the run has ended.
    bool cancel();
    void recancel() { run = false; }
    // Whether the last run was cancelled (GUI thread; reset by start).
    bool isCancelled() const { return m_cancelled.load(); }
    // Cancels and waits until the pool is done with this object. Only where
    // no event may run any more (destruction); a cancelled run ends within
    // one block of the file.
    void stop_and_wait();

    qel::CheckSum checksum;
    // Whether the algorithm takes part.
    qel::XAtomic<bool> enabled{false};
    // Handed to the calculation; clearing it cancels.
    qel::XAtomic<bool> run{false};
    qel::XAtomic<int> percent{0};

protected:
    void runCustom() override;

private:
    void markNotCalculated();

    std::atomic<bool> m_cancelled{false};
};

} // namespace sorvik
