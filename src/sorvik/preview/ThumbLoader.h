#pragma once

#include <QMutex>

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>

namespace qel {
class XThreadPool;
}

namespace sorvik {

class PanThumb;

// Loads the thumbnails of the tiles handed to it on a private pool, at most
// five at a time, each tile at most once until `clear`. The loading steps are
// made on the GUI thread when a tile is added and need nothing of the tile
// afterwards, so a tile may be deleted while its picture loads; its "loaded"
// report is then dropped. The destructor drops the steps not yet started and
// waits for the running ones.
class ThumbLoader
{
public:
    ThumbLoader();
    ~ThumbLoader();
    ThumbLoader(const ThumbLoader &) = delete;
    ThumbLoader &operator=(const ThumbLoader &) = delete;

    // GUI thread. Takes the tile when its thumbnail has not started loading
    // and the tile was not added since the last clear; a null tile is fatal.
    void add(PanThumb *panThumb);
    // GUI thread. Hands the tiles added since the last start to the pool.
    void start();
    // GUI thread. Forgets every tile and drops the loads not yet started;
    // loads already running end on their own.
    void clear();
    // Tiles added since the last clear.
    std::size_t size() const;

    // Loads running right now, the most that ran at once, and the loads
    // started since construction (for tests and measurements).
    int running() const { return m_counters->running.load(); }
    int peak_running() const { return m_counters->peak.load(); }
    std::uint64_t started() const { return m_counters->started.load(); }
    // Blocks until no load runs or the time is up (-1: no limit).
    bool wait_for_done(int milliseconds) const;

    // The most loads that run at once.
    static constexpr int kMaxLoads = 5;

private:
    struct Counters
    {
        std::atomic<int> running{0};
        std::atomic<int> peak{0};
        std::atomic<std::uint64_t> started{0};
    };
    struct Pending;

    mutable QMutex m_mutex;
    std::set<PanThumb *> m_pending;          // ordered by pointer value, as handed out
    std::unique_ptr<Pending> m_queue;        // the steps made at add, waiting for start
    std::shared_ptr<Counters> m_counters = std::make_shared<Counters>();
    std::unique_ptr<qel::XThreadPool> m_pool;
};

} // namespace sorvik
