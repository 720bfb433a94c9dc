#include "qel/QelTime.h"
#include "qel/XScheduler.h"
#include "qel/XTimer.h"

#include "kit/KernelCounter.h"
#include "kit/LogCapture.h"
#include "kit/TestApplication.h"
#include "kit/ThreadBlockedTime.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <mutex>
#include <vector>

namespace {

class Recorder : public qel::XSchedulerAction
{
public:
    void schedule(qel::SCHEDULE kind, const qel::XCalendarUTC &calendar) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        kinds.push_back(kind);
        seconds.push_back(calendar.sec());
    }
    std::size_t size()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return kinds.size();
    }
    std::mutex mutex;
    std::vector<int> kinds;
    std::vector<int> seconds;
};

// Notes how long its thread slept from the stop to the end of its run.
class StopWatchedScheduler : public qel::XScheduler
{
public:
    ~StopWatchedScheduler() override { stopJoin(); }

    void stopWatchedJoin()
    {
        m_watch.store(new kit::ThreadBlockedTime(static_cast<long>(threadID())));
        stopJoin();
        delete m_watch.exchange(nullptr);
    }

    std::atomic<double> blockedAfterStopMs{-1.0};

protected:
    void afterRun() override
    {
        if (const kit::ThreadBlockedTime *watch = m_watch.load())
            blockedAfterStopMs.store(watch->ms());
    }

private:
    std::atomic<kit::ThreadBlockedTime *> m_watch{nullptr};
};

} // namespace

TEST(XScheduler, FromString)
{
    kit::LogCapture log;
    EXPECT_EQ(qel::XScheduler::fromString(QStringLiteral("year")), qel::SCHEDULE_YEAR);
    EXPECT_EQ(qel::XScheduler::fromString(QStringLiteral("month")), qel::SCHEDULE_MONTH);
    EXPECT_EQ(qel::XScheduler::fromString(QStringLiteral("day")), qel::SCHEDULE_DAY);
    EXPECT_EQ(qel::XScheduler::fromString(QStringLiteral("hour")), qel::SCHEDULE_HOUR);
    EXPECT_EQ(qel::XScheduler::fromString(QStringLiteral("minute")), qel::SCHEDULE_MINUTE);
    EXPECT_EQ(qel::XScheduler::fromString(QStringLiteral("second")), qel::SCHEDULE_SECOND);
    EXPECT_EQ(qel::XScheduler::fromString(QStringLiteral("Second")), qel::SCHEDULE_NONE);
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.contains("XScheduler::from_String_old, don't know 'Second'"));
}

TEST(XScheduler, SecondPeriodFiresAboutOnceASecondAndStopsQuickly)
{
    Recorder action;
    StopWatchedScheduler scheduler;
    EXPECT_EQ(scheduler.period, qel::SCHEDULE_SECOND);
    scheduler.setSchedAction(&action);
    const std::uint64_t startAt = qel::getMilliseconds();
    scheduler.start();
    // Waits for the calls themselves; the limit only catches a scheduler that never calls.
    while (action.size() < 2 && qel::getMilliseconds() - startAt < 60000)
        qel::xSleep(10);
    const bool blockedTimeCounted = kit::KernelCounter::presentOrSkip(kit::KernelCounter::Schedstat);
    scheduler.stopWatchedJoin();
    const std::uint64_t stoppedAt = qel::getMilliseconds();
    // The stop breaks the thread's sleep: it never waits for the next
    // second's call, some 800 ms after the one just seen, nor for the end of
    // a 200 ms nap. Counted as the time the scheduler's thread slept after
    // the stop: waiting for a processor on a loaded machine does not count.
    if (blockedTimeCounted)
        EXPECT_LT(scheduler.blockedAfterStopMs.load(), 100.0);
    const std::size_t n = action.size();
    EXPECT_GE(n, 2u);
    // At most one call per new second while it ran (one more for the two clocks read).
    EXPECT_LE(n, (stoppedAt - startAt) / 1000 + 2);
    for (std::size_t i = 1; i < n; ++i)
        EXPECT_NE(action.seconds[i - 1], action.seconds[i]) << "one call per new second";
    for (int k : action.kinds)
        EXPECT_EQ(k, qel::SCHEDULE_SECOND);
}

TEST(XScheduler, WithoutActionLogsAndKeepsGoing)
{
    kit::LogCapture log;
    qel::XScheduler scheduler;
    scheduler.start();
    // The first new second logs; the limit only catches a scheduler that never gets there.
    const std::uint64_t start = qel::getMilliseconds();
    bool logged = false;
    while (!logged && qel::getMilliseconds() - start < 60000) {
        qel::xSleep(20);
        ASSERT_TRUE(log.sync());
        logged = log.contains("XScheduler::run, schedAction == nullptr");
    }
    EXPECT_TRUE(scheduler.isRunning()) << "keeps going after the call it could not make";
    scheduler.stopJoin();
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(logged);
    EXPECT_TRUE(log.contains("XScheduler::~run"));
}

TEST(XScheduler, DestroyedWhileRunning)
{
    kit::LogCapture log;
    Recorder action;
    {
        qel::XScheduler scheduler;
        scheduler.setSchedAction(&action);
        scheduler.start();
        for (int i = 0; i < 60000 && !log.hasText(QStringLiteral("XScheduler::run")); ++i)
            qel::xSleep(1);
        ASSERT_TRUE(log.hasText(QStringLiteral("XScheduler::run")));
    }
    // The destructor stopped the run and waited for its end.
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.hasText(QStringLiteral("XScheduler::~run")));
}

TEST(XTimer, FiresItsListenersOnEveryTimeout)
{
    qel::XTimer timer;
    int a = 0, b = 0;
    timer.listenerTimeout.add([&a] { ++a; });
    timer.listenerTimeout.add([&b] { ++b; });
    timer.setInterval(5);
    timer.start();
    ASSERT_TRUE(kit::waitFor([&] { return a >= 3; }));
    timer.stop();
    EXPECT_EQ(a, b);
}

TEST(XTimerOneTimeShot, FiresOnce)
{
    kit::LogCapture log;
    int calls = 0;
    {
        qel::XTimerOneTimeShot shot(5, [&calls] { ++calls; });
        // Short looks for a firing that must not come (none marks its
        // absence): each outlasts the 5-ms interval several times.
        kit::waitFor([] { return false; }, 30);
        EXPECT_EQ(calls, 0) << "not started by the constructor";
        shot.start();
        ASSERT_TRUE(kit::waitFor([&] { return calls > 0; }));
        kit::waitFor([] { return false; }, 30);
    }
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.contains("XTimerOneTimeShot::~XTimerOneTimeShot()"));
}
