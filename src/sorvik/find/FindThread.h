#pragma once

#include "qel/XFindStats.h"
#include "qel/find/XContentFilter.h"

#include "find/PoolThread.h"

namespace sorvik {

class Sorvik;
class ThreadControllerFind;

// One search thread of a content search: takes the next file of the run's
// list until the list is drained or the run is asked to stop, evaluates its
// own copy of the query over it and hands files with hits to the controller.
// Runs on the process-wide pool (or, when the pool has no slot left for it,
// on the controller's thread).
class FindThread : public PoolThread
{
public:
    FindThread() = default;
    ~FindThread() override = default;

    Sorvik *sorvik = nullptr;
    ThreadControllerFind *controller = nullptr;
    // Files total, lines and bytes of this thread; read by other threads while it runs.
    qel::XFindStats stats;
    qel::find::XContentFilter contentFilter;
    int index = -1;

protected:
    void runCustom() override;
};

} // namespace sorvik
