#include "find/ThreadControllerFind.h"

#include "find/Sorvik.h"

#include "qel/Logger.h"
#include "qel/QelTime.h"
#include "qel/XError.h"
#include "qel/XThreadPool.h"

#include <QThreadPool>

#include <algorithm>
#include <thread>

namespace sorvik {

namespace {

// Until the pool (or this thread) is done with each started search thread.
void waitUntilEnded(const std::vector<std::unique_ptr<FindThread>> &threads)
{
    for (const auto &t : threads) {
        while (!t->isEnded())
            std::this_thread::yield();
    }
}

} // namespace

ThreadControllerFind::~ThreadControllerFind()
{
    waitUntilEnded(arThreads);
}


void ThreadControllerFind::ini(Sorvik *run)
{
    waitUntilEnded(arThreads);
    arThreads.clear();
    sorvik = run;
    {
        std::lock_guard<std::mutex> lock(mutexResults);
        arResults.clear();
    }
    if (!sorvik)
        nullPointerHandling(__FILE__, __LINE__, "sorvik == NULL");
    countThreads = std::clamp(sorvik->maxThreads, 1, 64);
    qel::logInfo("ThreadControllerFind::ini, max_thread:$", countThreads);
    arThreads.reserve(static_cast<std::size_t>(countThreads));
    for (int i = 0; i < countThreads; ++i)
        arThreads.push_back(std::make_unique<FindThread>());
    for (int i = 0; i < countThreads; ++i) {
        FindThread &t = *arThreads[static_cast<std::size_t>(i)];
        t.sorvik = sorvik;
        t.controller = this;
        t.contentFilter = sorvik->contentFilter;
        t.index = i;
    }
}

void ThreadControllerFind::addResult(FileResult &&result)
{
    std::lock_guard<std::mutex> lock(mutexResults);
    arResults.push_back(std::move(result));
}

void ThreadControllerFind::runCustom()
{
    qel::logInfo("ThreadControllerFind::runCustom");
    qel::logInfo("ThreadControllerFind::runCustom, arThreads.size():$", arThreads.size());
    if (!sorvik)
        nullPointerHandling(__FILE__, __LINE__, "sorvik == NULL");
    sorvik->indexNextFile.store(0);
    sorvik->resetSizing();
    sorvik->countRunningThreads.store(static_cast<std::int32_t>(arThreads.size()));
    QThreadPool *pool = QThreadPool::globalInstance();
    for (auto &t : arThreads) {
        t->setStarted();
        qel::XThreadPool::start_global(t.get(), false);
    }
    // A search thread still queued behind other work (this controller holds
    // one of the pool's slots, the pool may have fewer than the threads) runs
    // here instead of waiting for a slot that may never come.
    while (sorvik->countRunningThreads.load() != 0) {
        bool ranOne = false;
        for (auto &t : arThreads) {
            if (pool->tryTake(t.get())) {
                static_cast<QRunnable *>(t.get())->run();
                ranOne = true;
            }
        }
        // A short nap: the end of the run is seen within a millisecond (a
        // search of a few hundred ms lost 5 ms on average to a 10 ms nap).
        if (!ranOne && sorvik->countRunningThreads.load() != 0)
            qel::xSleep(1);
    }
    waitUntilEnded(arThreads);
    qel::logInfo("ThreadControllerFind::~runCustom, file hits:$", arResults.size());
    sorvik->postEnd();
}

} // namespace sorvik
