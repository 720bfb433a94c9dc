/*
 * Checks the task base class: error codes and their texts, task state, the time limit, waiting on
 * the stored future, progress reports and what happens to queued reports. DemoTask starts the
 * stopwatch, marks itself busy and stores a std::async future through setResult. The tests then
 * drive it with a shared go future, so the work starts only when the test allows.
 */
#include "qel/AbstractTask.h"
#include "qel/QelTime.h"

#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/TestApplication.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

using qel::AbstractTask;

namespace {

// A task whose work waits for a go signal, reports progress and finishes.
class DemoTask : public AbstractTask
{
public:
    // The worker blocks on go until the test releases it, then sends reports numbered 1..reports.
    // finish() runs inside the worker before 7 is returned, so once the wait succeeds, isFinished
    // holds.
    void begin(std::shared_future<void> go, int reports)
    {
        stopwatch.start();
        setTaskState(STATE_BUSY);
        setResult(std::async(std::launch::async, [this, go, reports] {
            go.wait();
            for (int i = 1; i <= reports; ++i) {
                fireProgress(std::uint32_t(i));
                fireProgressString(QString("step %1").arg(i));
            }
            finish();
            return 7;
        }));
    }
    // A deferred future only runs when its value is fetched, so waiting on it never reports it
    // ready.
    void beginDeferred()
    {
        stopwatch.start();
        setTaskState(STATE_BUSY);
        setResult(std::async(std::launch::deferred, [] { return 1; }));
    }
};

} // namespace

// Codes 1 through 10 map to fixed texts, and any other code gives "UNKNOWN-TASK-ERROR:n".
// setError(WRITE) replaces the cancel state, and WRITE shows as code 8.
TEST(AbstractTask, ErrorTextsAndStates)
{
    DemoTask task;
    EXPECT_TRUE(task.isInitialized());
    EXPECT_FALSE(task.isError());
    EXPECT_EQ(task.toString(), "TASK is initialized");
    EXPECT_EQ(task.errorAsString(), "UNKNOWN-TASK-ERROR:0");
    EXPECT_EQ(AbstractTask::errorToString(42), "UNKNOWN-TASK-ERROR:42");
    const char *texts[] = {"TIMEOUT", "SIZE", "MEMORY", "FILE_NOT_FOUND", "READ", "READ_RESOURCE", "READ_EOF",
                           "WRITE", "PARSER", "CANCEL"};
    for (std::uint32_t code = 1; code <= 10; ++code)
        EXPECT_EQ(AbstractTask::errorToString(code), texts[code - 1]);
    task.setCancel();
    EXPECT_TRUE(task.isCancelled());
    EXPECT_TRUE(task.isError());
    EXPECT_EQ(task.errorAsString(), "CANCEL");
    task.setError(AbstractTask::WRITE);
    EXPECT_FALSE(task.isCancelled());
    task.setTaskState(AbstractTask::STATE_BUSY);
    // No future stored: never ready.
    EXPECT_EQ(task.toString(), "TASK is ready:false, error code:8, error: 'WRITE'");
    EXPECT_FALSE(task.wait_for_milliseconds(1));
}

// A limit of 0 counts as already used up. After setTimeout(60000) the time is not up. isOK stays
// false until the worker has finished, and it logs the still-running stopwatch as an error.
TEST(AbstractTask, TimeLimitsAndWaits)
{
    kit::LogCapture log;
    std::promise<void> go;
    DemoTask task;
    task.begin(go.get_future().share(), 0);
    EXPECT_TRUE(task.timeIsUP()); // limit 0
    task.setTimeout(60000);
    EXPECT_FALSE(task.timeIsUP());
    EXPECT_FALSE(task.wait_for_microseconds(100)); // the time-out itself: short on purpose
    // Not finished yet: isOK says so.
    EXPECT_FALSE(task.isOK());
    go.set_value();
    EXPECT_TRUE(task.wait_for_milliseconds(kit::kHangGuardMs));
    EXPECT_TRUE(task.isFinished());
    EXPECT_TRUE(task.isOK());
    EXPECT_EQ(task.toString(), "TASK is ready:true");
    task.setError(AbstractTask::TIMEOUT);
    EXPECT_FALSE(task.isOK());
    // The log is synced first so that the error line written by isOK is visible to the check.
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "AbstractTask::isOK(), !stopwatch.isStopped()"));

    DemoTask deferred;
    deferred.beginDeferred();
    EXPECT_FALSE(deferred.wait_for_milliseconds(5)); // a deferred result never becomes ready by waiting
    EXPECT_EQ(deferred.toString(), "TASK is ready:false");

    DemoTask never;
    EXPECT_FALSE(never.isOK());
}

// Reports are fired on the std::async thread, yet every listener call must happen on the thread
// that created the task, in order 1..50. The test waits for all 50 values and texts before
// checking.
TEST(AbstractTask, ProgressArrivesOnTheGuiThreadInOrder)
{
    std::promise<void> go;
    DemoTask task;
    std::vector<std::uint32_t> values;
    QStringList texts;
    std::atomic<bool> offThread{false};
    const Qt::HANDLE gui = QThread::currentThreadId();
    task.listenerProgress += [&](std::uint32_t v) {
        offThread = offThread || QThread::currentThreadId() != gui;
        values.push_back(v);
    };
    task.listenerProgressString += [&](QString text) { texts << text; };
    task.begin(go.get_future().share(), 50);
    go.set_value();
    ASSERT_TRUE(task.wait_for_milliseconds(kit::kHangGuardMs));
    ASSERT_TRUE(kit::waitFor([&] { return values.size() == 50 && texts.size() == 50; }));
    EXPECT_FALSE(offThread);
    for (std::uint32_t i = 0; i < 50; ++i)
        ASSERT_EQ(values[i], i + 1);
    EXPECT_EQ(texts.last(), "step 50");
}

// The worker finishes, but its 200 reports are still queued when the task is deleted. Delivering
// the posted events afterwards must reach no listener, so calls stays 0.
TEST(AbstractTask, ReportsQueuedForADeletedTaskAreDropped)
{
    std::atomic<int> calls{0};
    {
        std::promise<void> go;
        auto *task = new DemoTask;
        task->listenerProgress += [&](std::uint32_t) { ++calls; };
        task->begin(go.get_future().share(), 200);
        go.set_value();
        ASSERT_TRUE(task->wait_for_milliseconds(kit::kHangGuardMs));
        // The reports wait in the GUI thread's queue; the task goes first.
        delete task;
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls.load(), 0);
}
