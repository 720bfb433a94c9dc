#pragma once

#include "qel/AbstractXEventListener.h"
#include "qel/XMutexLocker.h"

#include <functional>
#include <map>
#include <mutex>
#include <utility>

namespace qel {

// A list of callbacks of one signature (F is a copyable function object such
// as std::function<void(bool)>), stored under ids that only grow and called in
// id order by `fire`.
//
// The list locks a recursive mutex on every thread and holds it while the
// callbacks run: a pool thread may fire while the GUI thread adds or removes,
// and once `remove` has returned the removed callback is neither running nor
// called again. A callback may add to its own list during a fire on the same
// thread; the new entry is called later in that fire. A list must not be
// destroyed from inside its own fire.
template <typename F>
class XEventListener : public AbstractXEventListener
{
public:
    using Function = F;

    XEventListener() { enabled.store(1); }

    // Takes over the other list's entries and next id; the new list stays
    // disabled until enable(true).
    XEventListener(XEventListener &&other) noexcept
    {
        XMutexLocker lock(&other.mutex);
        std::swap(entries, other.entries);
        std::swap(nextId, other.nextId);
    }

    XEventListener(const XEventListener &) = delete;
    XEventListener &operator=(const XEventListener &) = delete;

    ~XEventListener() override = default;

    int add(const F &f)
    {
        XMutexLocker lock(&mutex);
        const int id = ++nextId;
        entries.emplace(id, f);
        return id;
    }
    int add(F &&f)
    {
        XMutexLocker lock(&mutex);
        const int id = ++nextId;
        entries.emplace(id, std::move(f));
        return id;
    }
    int operator+=(F f) { return add(std::move(f)); }

    // Replaces every entry by f; ids go on counting.
    int operator=(F f)
    {
        XMutexLocker lock(&mutex);
        entries.clear();
        const int id = ++nextId;
        entries.emplace(id, std::move(f));
        return id;
    }

    bool remove(int id)
    {
        XMutexLocker lock(&mutex);
        return entries.erase(id) > 0;
    }

    int size() const
    {
        XMutexLocker lock(&mutex);
        return static_cast<int>(entries.size());
    }

    int lastId() const
    {
        XMutexLocker lock(&mutex);
        return nextId;
    }

    // Exchanges entries and next ids with another list; both keep their
    // enabled flags (used by owners that move their lists).
    void exchangeEntries(XEventListener &other)
    {
        if (&other == this)
            return;
        std::scoped_lock lock(mutex, other.mutex);
        std::swap(entries, other.entries);
        std::swap(nextId, other.nextId);
    }

    template <typename... Args>
    void fire(Args &&...args)
    {
        if (!isEnabled())
            return;
        XMutexLocker lock(&mutex);
        auto it = entries.begin();
        while (it != entries.end()) {
            const int id = it->first;
            F copy = it->second;
            if (copy)
                copy(args...);
            else
                reportEmptyFunction(id);
            // The call may have added entries; continue after the current id.
            it = entries.upper_bound(id);
        }
    }

private:
    std::map<int, F> entries;
    int nextId = 0;
    mutable std::recursive_mutex mutex;
};

} // namespace qel
