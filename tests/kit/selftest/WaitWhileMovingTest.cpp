#include "kit/WaitWhileMoving.h"
#include "kit/HangGuard.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <thread>

// The kit's waits give up on work that only looks busy. The still times are
// short here: each case is one whose end would never come, so a slow machine
// can only make a wait give up later, never end it well.

// A child that spins without reading or writing spends processor time as a
// working one does; only what it reads and writes counts. A wait that takes
// the time for progress would never end: the spinner is killed after the hang
// guard then, and the test says so.
TEST(KitWaits, ABusyChildThatNeitherReadsNorWritesIsGivenUp)
{
    QProcess spinner;
    spinner.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
    ASSERT_TRUE(spinner.waitForStarted(kit::kHangGuardMs));
    const qint64 pid = spinner.processId();
    std::mutex mutex;
    std::condition_variable cv;
    bool waited = false;
    bool killed = false;
    std::thread guard([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!cv.wait_for(lock, std::chrono::milliseconds(kit::kHangGuardMs), [&] { return waited; })) {
            killed = true;
            ::kill(pid_t(pid), SIGKILL);
        }
    });
    EXPECT_FALSE(kit::finishWhileReading(spinner, 3000));
    EXPECT_FALSE(kit::finishWhileWriting(spinner, 3000));
    {
        std::lock_guard<std::mutex> lock(mutex);
        waited = true;
    }
    cv.notify_one();
    guard.join();
    EXPECT_FALSE(killed) << "the waits went on while the child only spun: killed after " << kit::kHangGuardMs << " ms";
    spinner.kill();
    spinner.waitForFinished(kit::kHangGuardMs);
}

// Work that counts on past its whole goes round again: the wait ends there,
// however long the count would go on moving.
TEST(KitWaits, ProgressPastTheWholeEndsTheWait)
{
    std::int64_t entries = 0;
    EXPECT_FALSE(kit::waitWhileMovingUpTo([] { return false; }, [&entries] { return ++entries; }, 1000));
    EXPECT_EQ(entries, 1001);
    entries = 0;
    EXPECT_TRUE(
        kit::waitWhileMovingUpTo([&entries] { return entries >= 500; }, [&entries] { return ++entries; }, 1000));
}
