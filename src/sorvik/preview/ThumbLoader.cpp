/*
 * Queues thumbnail loading steps for tiles and runs them on a private thread pool. add() records
 * each tile once in m_pending and stores the step the tile makes, all under m_mutex. start() moves
 * the stored steps out and submits each one wrapped in a task that updates the shared counters.
 * clear() forgets the tiles and empties both the local queue and the pool's queue. m_pending is
 * emptied only by clear(), so a tile that was already started is not queued again before the next
 * clear().
 */
#include "preview/ThumbLoader.h"

#include "preview/PanThumb.h"

#include "qel/XError.h"
#include "qel/XThreadPool.h"

#include <QMutexLocker>

#include <functional>
#include <utility>
#include <vector>

namespace sorvik {

// Holds the steps that add() makes until start() hands them to the pool; it is accessed only under
// m_mutex.
struct ThumbLoader::Pending
{
    std::vector<std::function<void()>> steps;
};

ThumbLoader::ThumbLoader()
    : m_queue(std::make_unique<Pending>())
    , m_pool(std::make_unique<qel::XThreadPool>())
{
    // The pool's own queue keeps the limit: no thread waits for a free slot.
    m_pool->setMaxThreadCount(kMaxLoads);
}

ThumbLoader::~ThumbLoader()
{
    m_pool->clear();
    m_pool->waitForDone();
}

void ThumbLoader::add(PanThumb *panThumb)
{
    if (!panThumb)
        qel::nullPointerHandling(__FILE__, __LINE__, "panThumb == NULL");
    QMutexLocker lock(&m_mutex);
    // The duplicate check covers every tile added since the last clear(), including tiles whose
    // loading has already started.
    if (!panThumb->is_ini() || m_pending.count(panThumb) > 0)
        return;
    m_pending.insert(panThumb);
    m_queue->steps.push_back(panThumb->create_work());
}

void ThumbLoader::start()
{
    std::vector<std::function<void()>> steps;
    {
        QMutexLocker lock(&m_mutex);
        // Swapping empties the queue under the lock, so a second start() cannot submit the same
        // steps again. Submitting after the lock is released keeps add() from waiting on the pool.
        steps.swap(m_queue->steps);
    }
    for (std::function<void()> &step : steps) {
        // Each task holds its own reference to the counters, so they stay valid for as long as any
        // task uses them.
        std::shared_ptr<Counters> counters = m_counters;
        m_pool->start([step = std::move(step), counters]() {
            const int now = counters->running.fetch_add(1) + 1;
            counters->started.fetch_add(1);
            int peak = counters->peak.load();
            // On failure, compare_exchange_weak reloads peak, and the loop ends once peak is at
            // least now. Example: with peak 2 and now 3, the loop stores 3; with peak 4, it stores
            // nothing.
            while (now > peak && !counters->peak.compare_exchange_weak(peak, now)) { }
            step();
            counters->running.fetch_sub(1);
        });
    }
}

void ThumbLoader::clear()
{
    QMutexLocker lock(&m_mutex);
    m_pending.clear();
    m_queue->steps.clear();
    m_pool->clear();
}

std::size_t ThumbLoader::size() const
{
    QMutexLocker lock(&m_mutex);
    return m_pending.size();
}

bool ThumbLoader::wait_for_done(int milliseconds) const
{
    return m_pool->waitForDone(milliseconds);
}

} // namespace sorvik
