/*
 * Tests XLightweightThread runs on the global and a private XThreadPool, and their started and
 * finished reports. Probe counts its runs and records its state string while running. Recorder
 * adds listener entries that note S and F and whether each arrived off the GUI thread. Reports
 * come only with both prepareListener(true) and enableListener(true). They are delivered as posted
 * events on the GUI thread and are dropped when the thread object is destroyed first. Reuse,
 * moving listeners, and waiting for pool work with and without a time limit are also covered.
 */
#include "qel/QelTime.h"
#include "qel/XLightweightThread.h"
#include "qel/XThreadPool.h"

#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/TestApplication.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <memory>
#include <string>

using qel::XLightweightThread;
using qel::XThreadPool;

namespace {

class Probe : public XLightweightThread
{
public:
    // Atomic because the pool thread writes it and the test reads it.
    std::atomic<int> runs{0};
    // Written on the pool thread and read by the test only after the run has finished.
    QString stateDuringRun;
    // True by default, so runCustom does not wait unless a test clears it.
    std::atomic<bool> release{true};

protected:
    void runCustom() override
    {
        // Taken during the run, so it shows RUNNING alongside INITIALIZED.
        stateDuringRun = toString();
        while (!release.load())
            qel::xSleep(1);
        ++runs;
    }
};

// Records started/finished reports and the thread they arrived on.
struct Recorder
{
    explicit Recorder(XLightweightThread &t)
    {
        gui = QCoreApplication::instance()->thread();
        // Added before prepareListener and enableListener, which only decide whether these entries
        // are reached.
        t.listenerStarted.add([this] { note('S'); });
        t.listenerFinished.add([this] { note('F'); });
    }
    void note(char c)
    {
        // Any report off the GUI thread sets offGui for good.
        if (QThread::currentThread() != gui)
            offGui = true;
        order += c;
    }
    QThread *gui;
    std::string order;
    bool offGui = false;
};

} // namespace

TEST(XLightweightThread, StartedThenFinishedOnceEachOnTheGuiThread)
{
    Probe t;
    EXPECT_EQ(t.toString(), QStringLiteral("{INITIALIZED}"));
    Recorder rec(t);
    t.prepareListener(true);
    t.enableListener(true);
    XThreadPool::start_global(&t, false);
    // Waits for both reports and the finished state. wait_for_all and processEvents then let the
    // pool finish and deliver anything still posted before the checks.
    ASSERT_TRUE(kit::waitFor([&] { return rec.order.size() >= 2 && t.isFinished(); }));
    XThreadPool::wait_for_all(-1);
    QCoreApplication::processEvents();
    EXPECT_EQ(rec.order, "SF");
    EXPECT_FALSE(rec.offGui);
    EXPECT_EQ(t.stateDuringRun, QStringLiteral("{INITIALIZED | RUNNING}"));
    EXPECT_EQ(t.toString(), QStringLiteral("{INITIALIZED | FINISHED}"));

    // A second run after reuse reports again.
    t.reuse();
    EXPECT_EQ(t.toString(), QStringLiteral("{INITIALIZED}"));
    rec.order.clear();
    XThreadPool::start_global(&t, false);
    ASSERT_TRUE(kit::waitFor([&] { return rec.order.size() >= 2 && t.isFinished(); }));
    XThreadPool::wait_for_all(-1);
    QCoreApplication::processEvents();
    EXPECT_EQ(rec.order, "SF");
    // Two runs in all, one before and one after reuse.
    EXPECT_EQ(t.runs.load(), 2);
}

TEST(XLightweightThread, NoReportsWithoutEnableListener)
{
    Probe t;
    Recorder rec(t);
    t.prepareListener(true);
    XThreadPool::start_global(&t, false);
    XThreadPool::wait_for_all(-1);
    // Posted events are delivered here, so any queued report would reach rec, yet none is
    // expected.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(t.runs.load(), 1);
    EXPECT_EQ(rec.order, "");
}

TEST(XLightweightThread, PrepareListenerFalseRemovesAndLogsOnlyWhenInstalled)
{
    kit::LogCapture log;
    Probe t;
    // Nothing is installed yet, so the false call removes nothing and logs nothing.
    t.prepareListener(false);
    ASSERT_TRUE(log.sync());
    EXPECT_FALSE(log.contains("XLightweightThread::prepareListener, listener removed"));
    t.prepareListener(true);
    // Installing adds one entry to listenerChanged; the false call below removes it and logs once.
    EXPECT_EQ(t.bits().listenerChanged.size(), 1);
    t.prepareListener(false);
    EXPECT_EQ(t.bits().listenerChanged.size(), 0);
    ASSERT_TRUE(log.sync());
    EXPECT_EQ(log.count("XLightweightThread::prepareListener, listener removed"), 1);

    Recorder rec(t);
    t.enableListener(true);
    XThreadPool::start_global(&t, false);
    XThreadPool::wait_for_all(-1);
    QCoreApplication::sendPostedEvents();
    // With the listener removed, enableListener alone gives no reports.
    EXPECT_EQ(rec.order, "");
}

TEST(XLightweightThread, ReportsOfADestroyedThreadAreDropped)
{
    auto reports = std::make_shared<std::atomic<int>>(0);
    for (int i = 0; i < 20; ++i) {
        auto t = std::make_unique<Probe>();
        t->listenerStarted.add([reports] { ++*reports; });
        t->listenerFinished.add([reports] { ++*reports; });
        t->prepareListener(true);
        t->enableListener(true);
        XThreadPool::start_global(t.get(), false);
        XThreadPool::wait_for_all(-1);
        t.reset(); // the reports are still queued
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // None of the 40 reports (two per thread, 20 threads) reaches the shared counter. The counter
    // is held by shared_ptr, so it outlives each Probe.
    EXPECT_EQ(reports->load(), 0);
}

TEST(XLightweightThread, MoveTakesTheListenerEntries)
{
    Probe source;
    source.listenerStarted.add([] {});
    source.listenerFinished.add([] {});
    // The moved-into thread takes the entries, and its flags are 0, not INITIALIZED.
    XLightweightThread moved(std::move(source));
    EXPECT_EQ(moved.listenerStarted.size(), 1);
    EXPECT_EQ(moved.listenerFinished.size(), 1);
    EXPECT_EQ(source.listenerStarted.size(), 0);
    EXPECT_EQ(moved.bits().flags(), 0u);
}

TEST(XThreadPool, FunctionsOnTheGlobalAndAPrivatePool)
{
    std::atomic<int> done{0};
    for (int i = 0; i < 100; ++i)
        XThreadPool::start_function_global([&done] {
            qel::xSleep(1);
            ++done;
        });
    // With no limit, wait_for_all returns true only after all 100 functions are done.
    EXPECT_TRUE(XThreadPool::wait_for_all(-1));
    EXPECT_EQ(done.load(), 100);

    XThreadPool pool;
    std::atomic<bool> ran{false};
    pool.start([&ran] { ran = true; });
    // kHangGuardMs limits the wait, and waitForDone returns true when the work ended within it.
    EXPECT_TRUE(pool.waitForDone(kit::kHangGuardMs));
    EXPECT_TRUE(ran.load());

    auto *t = new Probe;
    pool.start_lwThread(t, true); // the pool deletes it
    EXPECT_TRUE(pool.waitForDone(kit::kHangGuardMs));
}

TEST(XThreadPool, WaitForAllWithATimeLimit)
{
    std::atomic<bool> release{false};
    XThreadPool::start_function_global([&release] {
        while (!release.load())
            qel::xSleep(1);
    });
    EXPECT_FALSE(XThreadPool::wait_for_all(30)); // the time limit itself: short on purpose
    release = true;
    // Once the function is released, waiting with no limit succeeds.
    EXPECT_TRUE(XThreadPool::wait_for_all(-1));
}
