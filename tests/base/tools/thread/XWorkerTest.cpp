#include "qel/BaseThread.h"
#include "qel/BaseThreadState.h"
#include "qel/QelTime.h"
#include "qel/XFunctionWorker.h"
#include "qel/XThreadWorker.h"
#include "qel/XWorker.h"

#include "kit/HangGuard.h"
#include "kit/LogCapture.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>

namespace {

class CountingWorker : public qel::XWorker
{
public:
    int work() override
    {
        ++passes;
        qel::xSleep(1);
        return 0;
    }
    std::atomic<int> passes{0};
};

class FastWorker : public qel::XWorker
{
public:
    // Yields after each pass so that its thread does not hold the worker lock
    // against the setWorker calls of the test, which is what a round waits on.
    int work() override
    {
        ++passes;
        std::this_thread::yield();
        return 0;
    }
    std::atomic<int> passes{0};
};

// A pass that lasts until the test releases it (at most two minutes).
class SlowWorker : public qel::XWorker
{
public:
    int work() override
    {
        entered = true;
        const std::uint64_t start = qel::getMilliseconds();
        while (!released.load() && qel::getMilliseconds() - start < 120000)
            qel::xSleep(1);
        return 0;
    }
    std::atomic<bool> entered{false};
    std::atomic<bool> released{false};
};

bool workerWaitUntil(const std::function<bool()> &done, int ms = kit::kHangGuardMs)
{
    const std::uint64_t start = qel::getMilliseconds();
    while (!done()) {
        if (qel::getMilliseconds() - start > static_cast<std::uint64_t>(ms))
            return false;
        qel::xSleep(1);
    }
    return true;
}

// Without sleeping, so ten thousand rounds stay short.
bool spinUntil(const std::function<bool()> &done, int ms = kit::kHangGuardMs)
{
    const std::uint64_t start = qel::getMilliseconds();
    while (!done()) {
        if (qel::getMilliseconds() - start > static_cast<std::uint64_t>(ms))
            return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace

TEST(XThreadWorker, SleepsWithoutWorkThenWorksThenStops)
{
    qel::XThreadWorker w;
    EXPECT_FALSE(w.isWorking());
    w.startThreadInitial();
    EXPECT_FALSE(w.isWorking()) << "running but no worker";
    CountingWorker worker;
    w.setWorker(&worker);
    EXPECT_EQ(w.worker(), &worker);
    EXPECT_TRUE(w.isWorking());
    ASSERT_TRUE(workerWaitUntil([&] { return worker.passes.load() >= 5; }));
    w.setWorker(nullptr);
    const int atNull = worker.passes.load();
    qel::xSleep(100);
    EXPECT_LE(worker.passes.load(), atNull + 1) << "at most the current pass, then asleep";
    w.setWorker(&worker);
    w.stopThread(kit::kHangGuardMs);
    EXPECT_TRUE(w.isFinished());
    EXPECT_FALSE(w.isWorking()) << "stopped, even with a worker stored";
}

// Every setWorker lands right around the moment the thread goes to sleep; a
// lost wake-up would leave the thread asleep with a worker stored.
TEST(XThreadWorker, NoLostWakeUp)
{
    qel::XThreadWorker w;
    w.startThreadInitial();
    FastWorker worker;
    for (int i = 0; i < 10000; ++i) {
        w.setWorker(nullptr);
        const int before = worker.passes.load();
        w.setWorker(&worker);
        ASSERT_TRUE(spinUntil([&] { return worker.passes.load() > before; })) << "hang at round " << i;
    }
    w.stopThread(kit::kHangGuardMs);
    EXPECT_TRUE(w.isFinished());
}

TEST(XThreadWorker, StopThreadWaitsAndWarnsWhenThePassDoesNotEnd)
{
    kit::LogCapture log;
    qel::XThreadWorker w;
    w.startThreadInitial();
    SlowWorker worker;
    w.setWorker(&worker);
    ASSERT_TRUE(workerWaitUntil([&] { return worker.entered.load(); }));
    // The pass cannot end before the release: the stop gives up after its 50 ms
    // and warns; a stop that waited for the pass would wait out the two minutes.
    const std::uint64_t start = qel::getMilliseconds();
    w.stopThread(50);
    EXPECT_LT(qel::getMilliseconds() - start, 60000u);
    worker.released = true;
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.contains("XThreadWorker::stopThread, thread not really finished"));
    EXPECT_TRUE(w.wait(kit::kHangGuardMs));

    qel::XThreadWorker idle;
    idle.startThreadInitial();
    idle.stopThread(0); // returns at once
    EXPECT_TRUE(idle.wait(kit::kHangGuardMs));
}

// A pass that lasts until its thread is told to stop (at most two minutes),
// counting the passes that begin after that.
class StopWatchingWorker : public qel::XWorker
{
public:
    int work() override
    {
        ++passes;
        ++inside;
        if (!owner->isWorking() && ++afterStop >= 3)
            owner->setWorker(nullptr); // ends a thread that would run on for ever
        const std::uint64_t start = qel::getMilliseconds();
        while (owner->isWorking() && qel::getMilliseconds() - start < 120000)
            qel::xSleep(1);
        --inside;
        return 0;
    }
    qel::XThreadWorker *owner = nullptr;
    std::atomic<int> passes{0};
    std::atomic<int> inside{0};
    std::atomic<int> afterStop{0};
};

// The destructor ends the thread: the pass in progress ends before it
// returns, so the worker may go right after, and no pass begins after it.
TEST(XThreadWorker, DestroyedWhileRunning)
{
    StopWatchingWorker worker;
    {
        qel::XThreadWorker w;
        worker.owner = &w;
        w.startThreadInitial();
        w.setWorker(&worker);
        ASSERT_TRUE(workerWaitUntil([&] { return worker.inside.load() > 0; }));
    }
    EXPECT_EQ(worker.inside.load(), 0) << "a pass still ran when the destructor returned";
    EXPECT_EQ(worker.afterStop.load(), 0) << "passes began after the stop";
    EXPECT_EQ(worker.passes.load(), 1);
}

TEST(XThreadWorker, MoveQObjectToThis)
{
    qel::XThreadWorker w;
    QObject object;
    w.moveQObject_to_this(&object);
    EXPECT_EQ(object.thread(), &w);
}

TEST(XFunctionWorker, CallsItsFunctionUntilStopped)
{
    qel::XFunctionWorker w;
    EXPECT_FALSE(w.isWorking());
    w.startThreadInitial();
    std::atomic<int> passes{0};
    w.setWorker([&passes] {
        ++passes;
        qel::xSleep(1);
        return 0;
    });
    EXPECT_TRUE(w.isWorking());
    EXPECT_TRUE(static_cast<bool>(w.worker()));
    ASSERT_TRUE(workerWaitUntil([&] { return passes.load() >= 3; }));
    for (int i = 0; i < 2000; ++i) {
        w.setWorker(nullptr);
        const int before = passes.load();
        w.setWorker([&passes] {
            ++passes;
            return 0;
        });
        ASSERT_TRUE(spinUntil([&] { return passes.load() > before; })) << "hang at round " << i;
    }
    w.stopThread();
    EXPECT_FALSE(w.isWorking());
    EXPECT_TRUE(w.wait(kit::kHangGuardMs));
}

TEST(BaseThread, SleepBreakableFollowsRunning)
{
    qel::BaseThread t;
    // Not running: at once. Only a sleep of the whole two minutes asked for reaches the limit.
    std::uint64_t start = qel::getMilliseconds();
    t.sleep_breakable(120000);
    EXPECT_LT(qel::getMilliseconds() - start, 60000u) << "not running: at once";

    t.bits.setFlag(qel::BaseThreadState::RUNNING, true);
    start = qel::getMilliseconds();
    t.sleep_breakable(40);
    EXPECT_GE(qel::getMilliseconds() - start, 40u);
    EXPECT_TRUE(qel::BaseThread::wait_for_all(-1));
}
