#pragma once

#include "find/FileResult.h"
#include "find/FindThread.h"

#include <memory>
#include <mutex>
#include <vector>

namespace sorvik {

class Sorvik;

// The controller of a content search: starts the search threads of a run on
// the process-wide pool, runs itself those the pool has not started (a pool
// too small for the controller and its threads never stalls the run), waits
// until every one has ended and hands the end to the GUI thread.
class ThreadControllerFind : public PoolThread
{
public:
    ThreadControllerFind() = default;
    ~ThreadControllerFind() override;

    // Destroys the threads of the previous run (they have ended), empties the
    // results and makes the run's maximum count of threads, each with its own
    // copy of the run's query.
    void ini(Sorvik *run);

    // Appends under the results mutex (search threads).
    void addResult(FileResult &&result);

    Sorvik *sorvik = nullptr;
    int countThreads = 8;
    std::vector<std::unique_ptr<FindThread>> arThreads;
    std::vector<FileResult> arResults;
    std::mutex mutexResults;


protected:
    void runCustom() override;
};

} // namespace sorvik
