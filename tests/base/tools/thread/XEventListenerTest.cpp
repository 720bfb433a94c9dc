/*
 * Tests XEventListener, a list of functions keyed by ids. Ids count up from 1 and are never
 * reused. A fire calls the entries in id order with the same arguments, and does nothing while the
 * list is disabled. The cases cover add, remove, += and =, move construction, changes made from
 * inside a fire, empty functions, and a pool thread firing while the main thread adds and removes.
 * XMutexLocker is checked at the end.
 */
#include "qel/XEventListener.h"
#include "qel/XMutexLocker.h"
#include "qel/XThreadPool.h"

#include "kit/LogCapture.h"
#include "kit/TestApplication.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using qel::XEventListener;
using VoidList = XEventListener<std::function<void()>>;

TEST(XEventListener, IdsStartAtOneAndAreNeverReused)
{
    VoidList list;
    EXPECT_EQ(list.add([] {}), 1);
    EXPECT_EQ(list.add([] {}), 2);
    // Removing an id that was already removed, or one never given, returns false.
    EXPECT_TRUE(list.remove(1));
    EXPECT_FALSE(list.remove(1));
    EXPECT_FALSE(list.remove(42));
    // += returns the new id like add: 3, because ids 1 and 2 were used even though 1 is gone.
    EXPECT_EQ(list += [] {}, 3);
    EXPECT_EQ(list.size(), 2);
}

TEST(XEventListener, AssignmentReplacesEntriesWhileIdsGoOnCounting)
{
    VoidList list;
    std::vector<int> calls;
    for (int i = 1; i <= 5; ++i)
        list.add([&calls, i] { calls.push_back(i); });
    // Five adds used ids 1 to 5. Assignment drops them all and adds the one entry under id 6, so
    // only 6 is called by the fire.
    EXPECT_EQ(list = [&calls] { calls.push_back(6); }, 6);
    EXPECT_EQ(list.size(), 1);
    list.fire();
    EXPECT_EQ(calls, std::vector<int>{6});
    // The counter goes on from 6 after the assignment.
    EXPECT_EQ(list.add([] {}), 7);
}

TEST(XEventListener, FiresInIdOrderAndNotWhileDisabled)
{
    XEventListener<std::function<void(int, std::vector<int> &)>> list;
    list.add([](int v, std::vector<int> &out) { out.push_back(v * 10 + 1); });
    list.add([](int v, std::vector<int> &out) { out.push_back(v * 10 + 2); });
    std::vector<int> seen;
    // Argument 3 gives 31 then 32: id order, with both entries writing to the same seen vector.
    list.fire(3, seen);
    EXPECT_EQ(seen, (std::vector<int>{31, 32})) << "reference arguments reach every function as the same object";

    list.enable(false);
    EXPECT_FALSE(list.isEnabled());
    list.fire(4, seen);
    // The disabled fire added nothing, so seen keeps its two values.
    EXPECT_EQ(seen.size(), 2u);
    list.enable(true);
    list.fire(5, seen);
    EXPECT_EQ(seen, (std::vector<int>{31, 32, 51, 52}));
}

TEST(XEventListener, OrderByIdWhateverThreadAdded)
{
    VoidList list;
    std::vector<char> order;
    list.add([&order] { order.push_back('A'); });
    // The add from another thread still takes the next id, 2, so B fires between A and C.
    std::thread([&] { list.add([&order] { order.push_back('B'); }); }).join();
    list.add([&order] { order.push_back('C'); });
    list.fire();
    EXPECT_EQ(order, (std::vector<char>{'A', 'B', 'C'}));
}

TEST(XEventListener, MoveConstructedListHoldsEntriesButIsDisabled)
{
    VoidList source;
    int calls = 0;
    source.add([&calls] { ++calls; });
    source.add([&calls] { ++calls; });
    // The moved list holds both entries but starts disabled, so its first fire calls nothing.
    VoidList moved(std::move(source));
    EXPECT_FALSE(moved.isEnabled());
    EXPECT_EQ(moved.size(), 2);
    moved.fire();
    EXPECT_EQ(calls, 0);
    moved.enable(true);
    moved.fire();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(source.size(), 0);
    // The moved-from list is empty and counts from 1 again, while the moved list goes on to 3.
    EXPECT_EQ(source.add([] {}), 1) << "the moved-from list's counter starts again";
    EXPECT_EQ(moved.add([] {}), 3);
}

TEST(XEventListener, FunctionAddedDuringFireRunsInSameFire)
{
    VoidList list;
    int second = 0;
    list.add([&] {
        // The size guard limits the entry to one add. The new entry runs in the same fire, so
        // second becomes 1.
        if (list.size() == 1)
            list.add([&second] { ++second; });
    });
    list.fire();
    EXPECT_EQ(second, 1);
}

TEST(XEventListener, FunctionRemovingItselfDuringFireDoesNotBreakTheFire)
{
    VoidList list;
    int id = 0;
    int after = 0;
    // id is captured by reference and holds this add's result before any fire. The entry removes
    // itself on its first call, and the fire still reaches the next entry.
    id = list.add([&] { list.remove(id); });
    list.add([&after] { ++after; });
    list.fire();
    list.fire();
    // The second entry ran in both fires and is the only one left.
    EXPECT_EQ(after, 2);
    EXPECT_EQ(list.size(), 1);
}

TEST(XEventListener, EmptyFunctionIsSkippedWithAnErrorLine)
{
    kit::LogCapture log;
    VoidList list;
    int calls = 0;
    // The empty function still takes id 1, and the logged line names that id.
    list.add(std::function<void()>());
    list.add([&calls] { ++calls; });
    list.fire();
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.contains("empty function under id 1 skipped"));
}

// A pool thread fires while the GUI thread adds and removes: no entry is lost
// or called after its removal returned.
TEST(XEventListener, PoolThreadFiresWhileGuiThreadAddsAndRemoves)
{
    VoidList list;
    std::atomic<bool> stop{false};
    std::atomic<int> fired{0};
    std::atomic<int> removedCalled{0};
    // The one lasting entry; the size check at the end expects it alone to remain.
    list.add([&fired] { ++fired; });

    qel::XThreadPool pool;
    pool.start([&] {
        while (!stop.load())
            list.fire();
    });
    for (int i = 0; i < 2000; ++i) {
        auto flag = std::make_shared<std::atomic<bool>>(false);
        // The flag is shared and set only after remove returned, so a call that sees it true would
        // be a call made after removal.
        const int id = list.add([flag, &removedCalled] {
            if (flag->load())
                ++removedCalled;
        });
        EXPECT_TRUE(list.remove(id));
        flag->store(true);
    }
    // On a busy machine the pool thread may only start now.
    EXPECT_TRUE(kit::waitFor([&fired] { return fired.load() > 0; }));
    stop.store(true);
    pool.waitForDone();
    EXPECT_GT(fired.load(), 0);
    EXPECT_EQ(removedCalled.load(), 0);
    EXPECT_EQ(list.size(), 1);
}

TEST(XMutexLocker, LocksOnTheMainThreadToo)
{
    std::recursive_mutex mutex;
    std::atomic<bool> otherGotIt{true};
    {
        qel::XMutexLocker lock(&mutex);
        // try_lock fails from the other thread while the locker holds the recursive mutex. On the
        // owning thread it would succeed, because the mutex is recursive.
        std::thread([&] { otherGotIt = mutex.try_lock(); }).join();
    }
    EXPECT_FALSE(otherGotIt.load());
    std::thread([&] {
        otherGotIt = mutex.try_lock();
        // A lock won here is released at once so the mutex is left free.
        if (otherGotIt)
            mutex.unlock();
    }).join();
    EXPECT_TRUE(otherGotIt.load()) << "released at the end of the scope";

    // A locker built on a null std::mutex pointer must construct and destroy without touching any
    // mutex.
    qel::XMutexLocker none(static_cast<std::mutex *>(nullptr));
}
