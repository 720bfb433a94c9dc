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

// Work that counts on past twice its whole goes round again: the wait ends
// there, however long the count would go on moving, and says which count it
// was. Up to twice the whole the work may still end well. Work that starts
// over never gets that far: its count falls, and that ends the wait too.
TEST(KitWaits, ProgressPastTwiceTheWholeOrFallingEndsTheWait)
{
    std::int64_t entries = 0;
    const ::testing::AssertionResult round
        = kit::waitForWhole([] { return false; }, [&entries] { return ++entries; }, 500, "entries listed");
    EXPECT_FALSE(round);
    EXPECT_EQ(entries, 1001);
    EXPECT_STREQ(round.message(), "entries listed went past twice the whole: 1001 of 500, the work goes round again");
    entries = 0;
    EXPECT_TRUE(kit::waitForWhole(
        [&entries] { return entries >= 1000; }, [&entries] { return ++entries; }, 500, "entries listed"));
    const ::testing::AssertionResult still
        = kit::waitForWhole([] { return false; }, [] { return std::int64_t(7); }, 500, "entries listed", 200);
    EXPECT_FALSE(still);
    EXPECT_STREQ(still.message(), "no progress for 200 ms: entries listed still at 7 of 500");
    // A small file read for ever adds a byte a time but a file each time:
    // the count that goes round first ends the wait.
    std::int64_t files = 0;
    std::int64_t bytes = 0;
    const ::testing::AssertionResult roundOfFiles = kit::waitForWhole([] { return false; },
        {{[&bytes] { return ++bytes; }, 1000000, "bytes read"}, {[&files] { return ++files; }, 30, "files taken"}});
    EXPECT_FALSE(roundOfFiles);
    EXPECT_STREQ(roundOfFiles.message(), "files taken went past twice the whole: 61 of 30, the work goes round again");
    // A listing begun again from its first row each tenth look, beside a
    // count that moves on: the first fall ends the wait. (`done` holds after
    // three rounds only so that a wait blind to the fall ends, and says so.)
    std::int64_t looks = 0;
    bytes = 0;
    const ::testing::AssertionResult anew = kit::waitForWhole([&looks] { return looks >= 30; },
        {{[&bytes] { return ++bytes; }, 1000000, "bytes read"},
            {[&looks] { return ++looks % 10; }, 500, "rows listed"}});
    EXPECT_FALSE(anew);
    EXPECT_EQ(looks, 10);
    EXPECT_STREQ(anew.message(), "rows listed went down from 9 to 0, the work starts over");
}
