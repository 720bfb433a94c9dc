/*
 * Tests XThread's life cycle: start, stop, join and stopJoin against the INITIALIZED, RUNNING,
 * FINISHED and JOINED flags. Starts are refused while a run is going or finished but not joined;
 * restarts are allowed after a join; stops that come right after a start are covered. LoopThread
 * runs until isRunning turns false, while ShortThread ends by itself after 20 ms. Both call
 * stopJoin in their destructors, so destroying one ends and joins its run first. break_sleep and
 * BaseThreadState's name string are also checked.
 */
#include "qel/BaseThreadState.h"
#include "qel/QelTime.h"
#include "qel/XThread.h"

#include "kit/HangGuard.h"
#include "kit/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using qel::AbstractThread;
using qel::XThread;

namespace {

// Runs until stopped, counting its runs.
class LoopThread : public XThread
{
public:
    ~LoopThread() override { stopJoin(); }
    std::atomic<int> runs{0};
    std::atomic<bool> inside{false};

protected:
    // inside is true only between the first line and the end of the loop, so tests use it to know
    // the run has begun.
    void run() override
    {
        ++runs;
        inside = true;
        while (isRunning())
            qel::xSleep(1);
        inside = false;
    }
};

// Ends by itself after a short time.
class ShortThread : public XThread
{
public:
    ~ShortThread() override { stopJoin(); }
    std::atomic<int> runs{0};

protected:
    void run() override
    {
        ++runs;
        qel::xSleep(20);
    }
};

// Polls every millisecond and returns false once more than ms milliseconds have passed; the
// default limit is the hang guard.
bool waitUntil(const std::function<bool()> &done, int ms = kit::kHangGuardMs)
{
    const std::uint64_t start = qel::getMilliseconds();
    while (!done()) {
        if (qel::getMilliseconds() - start > static_cast<std::uint64_t>(ms))
            return false;
        qel::xSleep(1);
    }
    return true;
}

} // namespace

TEST(XThread, StateTable)
{
    LoopThread t;
    EXPECT_EQ(t.bits().flags(), AbstractThread::INITIALIZED);
    // Before any start, the id shown is 0.
    EXPECT_EQ(t.toString(), QStringLiteral("XTHREAD [0]"));

    t.start();
    ASSERT_TRUE(waitUntil([&] { return t.inside.load(); }));
    EXPECT_TRUE(t.isRunning());
    EXPECT_NE(t.threadID(), 0u);
    EXPECT_NE(t.threadID(), qel::getCurrentThreadID());
    EXPECT_EQ(t.toString(), QStringLiteral("XTHREAD [%1]").arg(t.threadID()));

    t.join(); // running: returns at once
    // The join on a running thread did not set JOINED, and the run is still in its loop.
    EXPECT_FALSE(t.isJoined());
    EXPECT_TRUE(t.inside.load());

    t.start(); // running: refused
    t.stop();
    ASSERT_TRUE(waitUntil([&] { return t.isFinished(); }));
    EXPECT_FALSE(t.isRunning());

    t.start(); // finished, not joined: refused
    qel::xSleep(20);
    // runs is still 1 after 20 ms, so the refused start began nothing.
    EXPECT_EQ(t.runs.load(), 1);

    t.join();
    EXPECT_TRUE(t.isJoined());
    t.join(); // joined: nothing to do
    t.start();
    // After a join the start is accepted, and runs reaches 2.
    ASSERT_TRUE(waitUntil([&] { return t.runs.load() == 2; }));
    EXPECT_FALSE(t.isJoined()) << "a new run clears JOINED";
    EXPECT_TRUE(t.isFinished()) << "FINISHED stays during a second run";
    t.stopJoin();
    EXPECT_FALSE(t.inside.load());
    EXPECT_TRUE(t.isJoined());
    // AbstractThread::toString lists the flags, while XThread's own toString shows the thread id.
    EXPECT_EQ(t.AbstractThread::toString(), QStringLiteral("{INITIALIZED | FINISHED | JOINED}"));
}

TEST(XThread, ARunThatEndsByItselfIsJoinedAndStartedAgain)
{
    ShortThread t;
    t.start();
    ASSERT_TRUE(waitUntil([&] { return t.isFinished(); }));
    t.join();
    EXPECT_TRUE(t.isJoined());
    t.start();
    t.stopJoin();
    EXPECT_EQ(t.runs.load(), 2);
}

TEST(XThread, NeverStartedThreadStopsAndJoinsAsNoOps)
{
    LoopThread t;
    t.stop();
    t.join();
    t.stopJoin();
    EXPECT_EQ(t.bits().flags(), AbstractThread::INITIALIZED);
    EXPECT_EQ(t.runs.load(), 0);
}

TEST(XThread, StopRightAfterStartIsNotLost)
{
    for (int i = 0; i < 50; ++i) {
        LoopThread t;
        t.start();
        t.stop(); // before the carrier has begun: the run must still end
        t.join();
        // A lost stop would leave the loop running. join would then return at once without JOINED,
        // and this check would fail.
        ASSERT_TRUE(t.isJoined());
    }
}

TEST(XThread, DestroyingARunningThreadStopsAndJoinsIt)
{
    std::atomic<bool> ended{false};
    class Watched : public XThread
    {
    public:
        explicit Watched(std::atomic<bool> &e) : ended(e) {}
        ~Watched() override { stopJoin(); }

    protected:
        void run() override
        {
            while (isRunning())
                qel::xSleep(1);
            ended = true;
        }

    private:
        std::atomic<bool> &ended;
    };
    {
        Watched t(ended);
        t.start();
        ASSERT_TRUE(waitUntil([&] { return t.isRunning(); }));
    }
    // ended was set by the run before it returned, so the destructor's stopJoin waited for it.
    EXPECT_TRUE(ended.load());
}

TEST(XThread, BaseDestructorJoinsTheDefaultRun)
{
    kit::LogCapture log;
    auto t = std::make_unique<XThread>();
    t->start();
    // A nonzero threadID shows that the run has begun on its own thread.
    ASSERT_TRUE(waitUntil([&] { return t->threadID() != 0; }, kit::kHangGuardMs));
    t.reset(); // default run sleeps in 1 s steps; the destructor waits for it
    // The run's last line was logged before the destructor returned.
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.hasText(QStringLiteral("XThread::~run - overwrite me")));
}

TEST(XThread, ManyThreadsAtOnce)
{
    std::vector<std::unique_ptr<ShortThread>> threads;
    for (int i = 0; i < 64; ++i) {
        threads.push_back(std::make_unique<ShortThread>());
        threads.back()->start();
        threads.back()->start(); // a double start is refused
    }
    for (auto &t : threads)
        t->stopJoin();
    for (auto &t : threads) {
        // Each thread ran once, so the second start was refused every time.
        EXPECT_EQ(t->runs.load(), 1);
        EXPECT_TRUE(t->isJoined());
    }
}

TEST(AbstractThread, BreakSleepEndsWhenRunningIsCleared)
{
    LoopThread t;
    t.start();
    ASSERT_TRUE(waitUntil([&] { return t.inside.load(); }));
    std::thread stopper([&] {
        qel::xSleep(50);
        t.stop();
    });
    // Asked for two minutes; only a sleep that misses the stop reaches the limit.
    const std::uint64_t start = qel::getMilliseconds();
    // break_sleep returns when the stop clears running, about 50 ms in. The under-60000 check
    // tells that apart from the full sleep.
    t.break_sleep(120000);
    EXPECT_LT(qel::getMilliseconds() - start, 60000u);
    stopper.join();
    t.join();

    const std::uint64_t s2 = qel::getMilliseconds();
    t.break_sleep(120000); // not running: at once
    EXPECT_LT(qel::getMilliseconds() - s2, 60000u);
}

TEST(BaseThreadState, Names)
{
    qel::BaseThreadState s;
    // With no flag set, the name string is empty.
    EXPECT_EQ(s.toString(), QString());
    s.set_initialized(true);
    s.set_running(true);
    s.set_cancelled(true);
    s.set_error(true);
    s.set_finished(true);
    // The names come in a fixed order, not the order they were set: CANCELLED was set before
    // ERROR, yet ERROR comes first.
    EXPECT_EQ(s.toString(), QStringLiteral("INITIALIZED | RUNNING | FINISHED | ERROR | CANCELLED"));
    s.set_running(false);
    EXPECT_FALSE(s.is_running());
    EXPECT_TRUE(s.is_error());
    // reset_flags clears every flag, INITIALIZED included.
    s.reset_flags();
    EXPECT_FALSE(s.is_initialized());
}
